#pragma once

#include "assetgen/Raster.h"

#include <SFML/Graphics/Image.hpp>

// Draws generated textures the way the game's sprites do (no smoothing,
// colour multiplied by a tint, alpha, additive or multiplicative blending),
// for previews on the contact sheet.
enum class Blend { Alpha, Add, Multiply };

struct SpriteDraw {
    float originX = 0, originY = 0;
    float x = 0, y = 0;
    float scale = 1;
    float rotation = 0; // degrees, clockwise on screen
    Colour tint = rgb(255, 255, 255);
    Blend blend = Blend::Alpha;
    bool smooth = false; // bilinear sampling instead of the game's nearest texel
};

void drawSprite(Canvas& target, const sf::Image& texture, const SpriteDraw& how);
// A filled axis-aligned rectangle in straight colour.
void fillRect(Canvas& target, float x, float y, float w, float h, const Colour& c,
              Blend blend = Blend::Alpha);
// Shrinks an image by an integer factor with a box filter (for thumbnails).
sf::Image shrink(const sf::Image& image, int factor);
