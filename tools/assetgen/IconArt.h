#pragma once

#include "assetgen/Raster.h"

// The 256 x 256 desktop icon: the game's tank on a piece of the board.
Canvas drawIcon();
