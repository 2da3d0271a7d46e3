#pragma once

#include <SFML/Graphics/Image.hpp>
#include <functional>
#include <vector>

// CPU raster primitives for the asset generator. Everything is plain float
// arithmetic in a fixed order, so the same input always gives the same pixels.

// A colour with straight (not premultiplied) components in 0..1.
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

// Builds a colour from 0..255 components.
Colour rgb(int r, int g, int b, int a = 255);
Colour mix(const Colour& from, const Colour& to, float t);
// Scales the colour part (not alpha): 0 gives black, 1 leaves it.
Colour shade(const Colour& c, float factor);
Colour withAlpha(const Colour& c, float alpha);

// Coverage (or any scalar field) in 0..1, one float per pixel.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    Mask() = default;
    Mask(int width, int height, float value = 0.0f);

    float at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return 0.0f;
        }
        return values[static_cast<size_t>(y) * width + x];
    }
    float& ref(int x, int y) { return values[static_cast<size_t>(y) * width + x]; }
};

// Gaussian-like blur (three box passes per axis); sigma in pixels.
Mask blurred(const Mask& mask, float sigma);
// The mask moved by whole pixels; what moves in from outside is 0.
Mask shifted(const Mask& mask, int dx, int dy);
// Pixelwise combinations of two masks of one size.
Mask intersect(const Mask& a, const Mask& b);    // a * b
Mask subtract(const Mask& a, const Mask& b);     // a * (1 - b)
Mask unite(const Mask& a, const Mask& b);        // max(a, b)
Mask scaled(const Mask& mask, float factor);     // clamped to 0..1
Mask grown(const Mask& mask, float radius);      // soft dilation by about radius px
Mask bevelLight(const Mask& mask, float radius); // 0..1, lit towards the top left
// Distance in pixels from each pixel to the nearest one at least half covered
// (0 there), softened by the coverage of the edge pixels so that the field
// is as smooth as the anti-aliased outline. Not clamped to 0..1.
Mask distanceOutside(const Mask& mask);

// A premultiplied RGBA float image.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return w; }
    int height() const { return h; }

    // Source-over compositing of colour c with per-pixel coverage.
    void paint(const Mask& coverage, const Colour& c);
    // Same with a mask smaller than the canvas, its top left at (dx, dy).
    void paintAt(const Mask& coverage, const Colour& c, int dx, int dy);
    // Same with a colour computed per pixel (pixel centre coordinates).
    void paint(const Mask& coverage, const std::function<Colour(float x, float y)>& colourAt);
    // Composites another canvas over this one at an integer offset.
    void drawCanvas(const Canvas& other, int dx, int dy, float opacity = 1.0f);
    // Pixels that any paint has touched, as alpha.
    Mask alpha() const;

    // Raw premultiplied access: 4 floats per pixel.
    float* pixel(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
    const float* pixel(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }

    sf::Image toImage() const;

private:
    int w;
    int h;
    std::vector<float> px;
};

// Loads an sf::Image into a canvas (for compositing generated pictures).
Canvas canvasFromImage(const sf::Image& image);
