#pragma once

#include "assetgen/Raster.h"
#include "assetgen/TrueType.h"

#include <string>

// Draws `text` with its baseline starting at (x, baseline).
void drawText(Canvas& canvas, const TrueTypeFont& font, const std::string& text, float size,
              float x, float baseline, const Colour& colour);
// Same, centred horizontally on x.
void drawTextCentred(Canvas& canvas, const TrueTypeFont& font, const std::string& text, float size,
                     float x, float baseline, const Colour& colour);
