#pragma once

#include "assetgen/AssetWriter.h"
#include "assetgen/TrueType.h"

// Keycap pictures of the four key layouts (500 x 500, centred at (250, 250)):
// the five keys of each in their physical arrangement, the fire key dark.
// Also "key/gamepad", a game controller in the same style for a player whose
// controller is connected: 400 x 260, the pad centred at (200, 130), meant
// for the same scale as the key pictures (0.3 in the join screen's zoomed
// view), where it is as wide as the WASD group.
void writeKeyArt(AssetWriter& out, const TrueTypeFont& font);
