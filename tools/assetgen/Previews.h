#pragma once

#include "assetgen/AssetWriter.h"
#include "assetgen/Raster.h"
#include "assetgen/TrueType.h"

// Mock-ups of the game's scenes built from the generated textures and the
// game's own drawing rules (placement, tints, blending, no smoothing), to
// judge the asset set as a player would see it.
struct Previews {
    Canvas canvas;
    int height;
};

Previews drawPreviews(const AssetWriter& assets, const TrueTypeFont& font);
