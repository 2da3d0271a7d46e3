#pragma once

#include "assetgen/AssetWriter.h"
#include "assetgen/Raster.h"

#include <vector>

// The tank, drawn in white and greys so that the game's tint gives it the
// player's colour. It points along +x; its pivot lies 40 % of the width from
// the left edge, at half height.
constexpr int tankWidth = 56;
constexpr int tankHeight = 44;

// Layers 0..3 slice the hull from the bottom up, 4..6 the turret and barrel.
// `scale` 1 gives the game's textures; larger scales serve the icon.
std::vector<Canvas> drawTankLayers(float scale);
// A soft white glow around the tank's outline, larger than a layer by a
// margin chosen so that the same 40 % pivot rule lines it up with the tank.
Canvas drawTankGlow();

void writeTankArt(AssetWriter& out);
