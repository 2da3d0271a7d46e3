#pragma once

#include "assetgen/AssetWriter.h"
#include "assetgen/TrueType.h"

// The logotype "Brakmoor" on a 1280 x 720 transparent picture, centred at
// (640, 360): the logo itself, its glow (drawn additively) and its shadow
// silhouette (drawn black with alpha).
void writeTitleArt(AssetWriter& out, const TrueTypeFont& font);
