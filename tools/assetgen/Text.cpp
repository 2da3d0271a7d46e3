/*
 * Renders a line of text onto a canvas by way of a small temporary mask; the centred form shifts
 * the start by half the measured width and hands over.
 */
#include "assetgen/Text.h"

#include "assetgen/Path.h"

#include <cmath>

void drawText(Canvas& canvas, const TrueTypeFont& font, const std::string& text, float size,
              float x, float baseline, const Colour& colour) {
    // Rasterise into a small mask around the text only.
    const int left = static_cast<int>(std::floor(x)) - 2;
    const int top = static_cast<int>(std::floor(baseline - size * 1.1f));
    // The 6 extra pixels cover the 2 px margin on the left, the fraction lost in flooring x, and a
    // little overhang on the right.
    const int w = static_cast<int>(std::ceil(font.textWidth(text, size))) + 6;
    const int h = static_cast<int>(std::ceil(size * 1.5f)) + 2;
    // The path is moved into the mask's own coordinates by subtracting left and top; painting at
    // (left, top) puts it back.
    const Mask mask = rasterise(font.textPath(text, size, x - left, baseline - top), w, h);
    canvas.paintAt(mask, colour, left, top);
}

void drawTextCentred(Canvas& canvas, const TrueTypeFont& font, const std::string& text, float size,
                     float x, float baseline, const Colour& colour) {
    drawText(canvas, font, text, size, x - font.textWidth(text, size) / 2, baseline, colour);
}
