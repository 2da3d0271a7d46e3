#pragma once

#include "assetgen/AssetWriter.h"
#include "assetgen/TrueType.h"

// Keycap pictures of the four key layouts (500 x 500, centred at (250, 250)):
// the five keys of each in their physical arrangement, the fire key dark.
void writeKeyArt(AssetWriter& out, const TrueTypeFont& font);
