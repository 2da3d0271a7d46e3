/*
 * Draws textures and rectangles into a float canvas in software, and shrinks images. drawSprite
 * maps each target pixel back into the texture, reads a straight colour there, tints it and hands
 * it to blendPixel, which fillRect uses too. Canvas pixels are premultiplied by alpha while
 * texture and tint colours are straight, so the conversion happens in the blend step. Each call
 * blends over what the canvas already holds, so the order of calls matters.
 */
#include "assetgen/Compositor.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float pi = 3.14159265358979f;

// Blends one straight colour (r, g, b, a) into a premultiplied pixel.
void blendPixel(float* p, float r, float g, float b, float a, Blend blend) {
    switch (blend) {
    case Blend::Alpha:
        // The source is premultiplied as it is mixed in. Half-transparent white over opaque black
        // gives 1 * 0.5 + 0 * 0.5 = 0.5 for colour and 0.5 + 1 * 0.5 = 1 for alpha.
        p[0] = r * a + p[0] * (1 - a);
        p[1] = g * a + p[1] * (1 - a);
        p[2] = b * a + p[2] * (1 - a);
        p[3] = a + p[3] * (1 - a);
        break;
    case Blend::Add:
        // Colour is capped at 1 and the target's alpha stays as it was, so this brightens the
        // canvas without making it more opaque.
        p[0] = std::min(1.0f, p[0] + r * a);
        p[1] = std::min(1.0f, p[1] + g * a);
        p[2] = std::min(1.0f, p[2] + b * a);
        break;
    case Blend::Multiply:
        // Source alpha is ignored here: white leaves the pixel as it is and black clears its
        // colour.
        p[0] *= r;
        p[1] *= g;
        p[2] *= b;
        break;
    }
}

// Straight colour at (u, v) interpolated between the four nearest texels,
// weighting colour by alpha so transparent texels add no fringe.
void sampleBilinear(const sf::Image& image, float u, float v, float out[4]) {
    const int w = static_cast<int>(image.getSize().x);
    const int h = static_cast<int>(image.getSize().y);
    // Texel centres lie at half coordinates. For u = 2.5, the centre of texel 2, x is 2.0 and fx
    // is 0, so texel 3 gets no weight.
    const float x = u - 0.5f;
    const float y = v - 0.5f;
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0;
    const float fy = y - y0;
    float sum[4] = {0, 0, 0, 0};
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            // The outermost texel is repeated at the border: u = 0.2 gives x0 = -1, which is
            // clamped to 0.
            const int px = std::clamp(x0 + i, 0, w - 1);
            const int py = std::clamp(y0 + j, 0, h - 1);
            const float weight = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            const sf::Color c =
                image.getPixel(static_cast<unsigned>(px), static_cast<unsigned>(py));
            const float a = c.a / 255.0f * weight;
            sum[0] += c.r / 255.0f * a;
            sum[1] += c.g / 255.0f * a;
            sum[2] += c.b / 255.0f * a;
            sum[3] += a;
        }
    }
    // Dividing by the summed alpha makes the colour straight again. Where all four texels are
    // transparent the sum is zero, and black is returned instead of dividing.
    for (int k = 0; k < 3; ++k) {
        out[k] = sum[3] > 0 ? sum[k] / sum[3] : 0.0f;
    }
    out[3] = sum[3];
}

} // namespace

void drawSprite(Canvas& target, const sf::Image& texture, const SpriteDraw& how) {
    const float tw = static_cast<float>(texture.getSize().x);
    const float th = static_cast<float>(texture.getSize().y);
    const float c = std::cos(how.rotation * pi / 180.0f);
    const float s = std::sin(how.rotation * pi / 180.0f);
    // Bounding box of the transformed texture rectangle.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    // Bit 0 of the corner number picks the right edge and bit 1 the bottom edge, so 0 to 3 visit
    // all four corners. They are measured from the origin, the point the sprite turns and scales
    // about.
    for (int corner = 0; corner < 4; ++corner) {
        const float lx = ((corner & 1) ? tw : 0.0f) - how.originX;
        const float ly = ((corner & 2) ? th : 0.0f) - how.originY;
        const float x = how.x + (lx * c - ly * s) * how.scale;
        const float y = how.y + (lx * s + ly * c) * how.scale;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // Clipping keeps the pixel access inside the canvas. A sprite wholly outside gives an empty
    // range and draws nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int x1 = std::min(target.width() - 1, static_cast<int>(std::ceil(maxX)));
    const int y1 = std::min(target.height() - 1, static_cast<int>(std::ceil(maxY)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Inverse map of the pixel centre into texture space.
            const float dx = (x + 0.5f - how.x) / how.scale;
            const float dy = (y + 0.5f - how.y) / how.scale;
            // Applies the opposite rotation, then moves back by the origin. At 90 degrees and
            // scale 1, c is 0 and s is 1, so dx = 0 and dy = 1 give u = originX + 1: the texture's
            // x axis points down the screen.
            const float u = dx * c + dy * s + how.originX;
            const float v = -dx * s + dy * c + how.originY;
            // The box is rounded outward and is larger than a rotated sprite, so some pixels miss
            // the texture. Skipping them also keeps getPixel in bounds.
            if (u < 0 || v < 0 || u >= tw || v >= th) {
                continue;
            }
            float texel[4];
            if (how.smooth) {
                sampleBilinear(texture, u, v, texel);
            } else {
                const sf::Color t =
                    texture.getPixel(static_cast<unsigned>(u), static_cast<unsigned>(v));
                texel[0] = t.r / 255.0f;
                texel[1] = t.g / 255.0f;
                texel[2] = t.b / 255.0f;
                texel[3] = t.a / 255.0f;
            }
            const float r = texel[0] * how.tint.r;
            const float g = texel[1] * how.tint.g;
            const float b = texel[2] * how.tint.b;
            const float a = texel[3] * how.tint.a;
            // With zero alpha the other two modes would change nothing, but Multiply does not look
            // at alpha and must still run.
            if (how.blend != Blend::Multiply && a <= 0.0f) {
                continue;
            }
            blendPixel(target.pixel(x, y), r, g, b, a, how.blend);
        }
    }
}

void fillRect(Canvas& target, float x, float y, float w, float h, const Colour& c, Blend blend) {
    // Both edges are rounded and the far one is exclusive, so neighbours that share an edge
    // neither overlap nor leave a gap: 0 to 2.5 fills pixels 0 to 2, and 2.5 to 5 starts at pixel
    // 3.
    const int x0 = std::max(0, static_cast<int>(std::lround(x)));
    const int y0 = std::max(0, static_cast<int>(std::lround(y)));
    const int x1 = std::min(target.width(), static_cast<int>(std::lround(x + w)));
    const int y1 = std::min(target.height(), static_cast<int>(std::lround(y + h)));
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            blendPixel(target.pixel(px, py), c.r, c.g, c.b, c.a, blend);
        }
    }
}

sf::Image shrink(const sf::Image& image, int factor) {
    // A remainder is dropped: 1001 pixels at factor 4 give 250, and the last column is not read.
    const unsigned w = image.getSize().x / factor;
    const unsigned h = image.getSize().y / factor;
    sf::Image out;
    out.create(w, h, sf::Color::Transparent);
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < factor; ++j) {
                for (int i = 0; i < factor; ++i) {
                    const sf::Color c = image.getPixel(x * factor + i, y * factor + j);
                    const float a = c.a / 255.0f;
                    sum[0] += c.r * a;
                    sum[1] += c.g * a;
                    sum[2] += c.b * a;
                    sum[3] += a;
                }
            }
            const float n = static_cast<float>(factor * factor);
            // A fully transparent block keeps the transparent fill, which also avoids dividing by
            // zero.
            if (sum[3] <= 0) {
                continue;
            }
            // Colour is averaged by alpha, so transparent pixels do not darken it, while alpha is
            // averaged over the whole block. One opaque red pixel in an otherwise clear 2 by 2
            // block stays full red with alpha 63.
            out.setPixel(x, y,
                         sf::Color(static_cast<sf::Uint8>(sum[0] / sum[3]),
                                   static_cast<sf::Uint8>(sum[1] / sum[3]),
                                   static_cast<sf::Uint8>(sum[2] / sum[3]),
                                   static_cast<sf::Uint8>(sum[3] / n * 255.0f)));
        }
    }
    return out;
}
