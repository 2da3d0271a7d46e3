#pragma once

#include "assetgen/AssetWriter.h"

// Synthesises every sound of the game (44.1 kHz, 16-bit mono WAV).
void writeSounds(AssetWriter& out);
