#pragma once

#include "assetgen/AssetWriter.h"

// The board's drop shadow, the walls' side faces and the scrolling
// background tile.
void writeBoardArt(AssetWriter& out);
void writeBackground(AssetWriter& out);
