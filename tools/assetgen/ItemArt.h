#pragma once

#include "assetgen/AssetWriter.h"

// Bullets and the three powerup tokens.
void writeBulletArt(AssetWriter& out);
void writePowerupArt(AssetWriter& out);
