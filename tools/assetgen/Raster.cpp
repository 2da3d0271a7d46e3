/*
 * Does the pixel work of the generator on two kinds of buffer: masks with one coverage value per
 * pixel, and canvases with four floats per pixel. Shapes are blurred, moved, combined or measured
 * as masks and get their colour when painted onto a canvas. Canvas colours are stored multiplied
 * by their alpha, which the painting and drawing methods rely on. toImage divides the alpha out
 * again for the 8-bit image, and canvasFromImage multiplies it back in.
 */
#include "assetgen/Raster.h"

#include <algorithm>
#include <cmath>

Colour rgb(int r, int g, int b, int a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// t = 0 gives `from` and t = 1 gives `to`; values outside that range are not held back and
// overshoot.
Colour mix(const Colour& from, const Colour& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

// Factors above 1 brighten up to the cap of 1, which shifts the hue once a channel hits it. Alpha
// is left as it is.
Colour shade(const Colour& c, float factor) {
    return {std::min(1.0f, c.r * factor), std::min(1.0f, c.g * factor),
            std::min(1.0f, c.b * factor), c.a};
}

Colour withAlpha(const Colour& c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}

Mask::Mask(int w, int h, float value)
    : width(w), height(h), values(static_cast<size_t>(w) * h, value) {}

namespace {

// One box pass of the given radius along a line of `count` values spaced by
// `stride`; out-of-range values count as 0.
void boxPass(float* data, int count, int stride, int radius, std::vector<float>& scratch) {
    // Slides a window along the line, adding the value that enters and taking off the one that
    // leaves, so the cost does not depend on the radius. Results go to scratch first because the
    // originals are still needed when they leave the window. Radius 1 turns 0, 3, 0 into 1, 1, 1.
    scratch.assign(count, 0.0f);
    // Stays the same at the ends of the line, so shapes touching the border fade there: 1, 1, 1
    // becomes 2/3, 1, 2/3.
    const float norm = 1.0f / (2 * radius + 1);
    // A double keeps rounding errors from building up over a long line of additions and
    // subtractions.
    double sum = 0.0;
    for (int i = -radius; i <= radius; ++i) {
        if (i >= 0 && i < count) {
            sum += data[i * stride];
        }
    }
    for (int i = 0; i < count; ++i) {
        scratch[i] = static_cast<float>(sum) * norm;
        const int leaving = i - radius;
        const int entering = i + radius + 1;
        if (leaving >= 0) {
            sum -= data[leaving * stride];
        }
        if (entering < count) {
            sum += data[entering * stride];
        }
    }
    for (int i = 0; i < count; ++i) {
        data[i * stride] = scratch[i];
    }
}

} // namespace

// Sigma is met roughly, as the radius is a whole number: sigma 2 gives radius 2. The minimum of 1
// means that even a tiny positive sigma blurs visibly, while 0 or less returns a plain copy.
Mask blurred(const Mask& mask, float sigma) {
    Mask out = mask;
    if (sigma <= 0.0f) {
        return out;
    }
    // Three box passes of width w approximate a Gaussian with
    // sigma^2 = (w^2 - 1) / 4.
    const int radius = std::max(
        1, static_cast<int>(std::lround((std::sqrt(4.0f * sigma * sigma + 1.0f) - 1.0f) / 2.0f)));
    std::vector<float> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        // Rows and columns are blurred separately, which amounts to a square box. A row has stride
        // 1, a column the width of the mask.
        for (int y = 0; y < out.height; ++y) {
            boxPass(&out.values[static_cast<size_t>(y) * out.width], out.width, 1, radius, scratch);
        }
        for (int x = 0; x < out.width; ++x) {
            boxPass(&out.values[x], out.height, out.width, radius, scratch);
        }
    }
    return out;
}

// Positive dx moves the picture right and positive dy down, hence the minus signs when reading the
// source. What leaves the frame is lost, as the size stays the same.
Mask shifted(const Mask& mask, int dx, int dy) {
    Mask out(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            out.ref(x, y) = mask.at(x - dx, y - dy);
        }
    }
    return out;
}

namespace {

// Works value by value on the flat arrays, so both masks must have the same width and height.
template <typename Op> Mask combine(const Mask& a, const Mask& b, Op op) {
    Mask out(a.width, a.height);
    for (size_t i = 0; i < a.values.size(); ++i) {
        out.values[i] = op(a.values[i], b.values[i]);
    }
    return out;
}

} // namespace

// The product thins soft edges: a mask intersected with itself turns 0.5 into 0.25.
Mask intersect(const Mask& a, const Mask& b) {
    return combine(a, b, [](float x, float y) { return x * y; });
}

Mask subtract(const Mask& a, const Mask& b) {
    return combine(a, b, [](float x, float y) { return x * (1.0f - y); });
}

// Takes the larger value instead of the sum, so an edge present in both masks stays at 0.5.
Mask unite(const Mask& a, const Mask& b) {
    return combine(a, b, [](float x, float y) { return std::max(x, y); });
}

Mask scaled(const Mask& mask, float factor) {
    Mask out = mask;
    for (float& v : out.values) {
        v = std::clamp(v * factor, 0.0f, 1.0f);
    }
    return out;
}

Mask grown(const Mask& mask, float radius) {
    // A blur spreads the edge; stretching the result pushes the half-way
    // line outwards by roughly the radius.
    Mask out = blurred(mask, radius * 0.6f);
    // Blurred values from a third upwards become solid, and the new half-way line lies where the
    // blur had a sixth.
    for (float& v : out.values) {
        v = std::clamp(v * 3.0f, 0.0f, 1.0f);
    }
    return out;
}

namespace {

// Exact squared Euclidean distance along one line (Felzenszwalb and
// Huttenlocher): the lower envelope of parabolas rooted at each sample.
void squaredDistance1d(const std::vector<double>& f, std::vector<double>& d, std::vector<int>& v,
                       std::vector<double>& z) {
    // Takes the samples in f and writes to d the smallest f[p] + (q - p)^2 over all p. v lists the
    // parabolas that form the envelope, and parabola k is the lowest between z[k] and z[k + 1], so
    // z needs one entry more than the line. Example: 0, 1e20, 0 becomes 0, 1, 0.
    const int n = static_cast<int>(f.size());
    // The position where the parabolas rooted at q and p cross; q must differ from p.
    auto meet = [&](int q, int p) {
        return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * (q - p));
    };
    int k = 0;
    v[0] = 0;
    z[0] = -1e300;
    z[1] = 1e300;
    for (int q = 1; q < n; ++q) {
        double s = meet(q, v[k]);
        // A parabola that is overtaken before its own stretch begins is nowhere the lowest and is
        // dropped. The -1e300 in z[0] stops this at the first one.
        while (s <= z[k]) {
            --k;
            s = meet(q, v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = 1e300;
    }
    // q only rises, so k never has to go back and the lookup stays linear.
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) {
            ++k;
        }
        const double dq = q - v[k];
        d[q] = dq * dq + f[v[k]];
    }
}

} // namespace

Mask distanceOutside(const Mask& mask) {
    const int w = mask.width;
    const int h = mask.height;
    // Large but finite: with infinity, the crossing of two empty samples would be infinity minus
    // infinity.
    const double far = 1e20;
    std::vector<double> grid(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < grid.size(); ++i) {
        grid[i] = mask.values[i] >= 0.5f ? 0.0 : far;
    }
    const int longest = std::max(w, h);
    std::vector<double> f(longest), d(longest), z(longest + 1);
    std::vector<int> v(longest);
    // Columns first, then rows over the column results. This works because squared distances add
    // up: dx^2 + dy^2.
    for (int x = 0; x < w; ++x) {
        // The resize sets the line length, which squaredDistance1d takes from f; v and z are big
        // enough for the longer side.
        f.resize(h);
        d.resize(h);
        for (int y = 0; y < h; ++y) {
            f[y] = grid[static_cast<size_t>(y) * w + x];
        }
        squaredDistance1d(f, d, v, z);
        for (int y = 0; y < h; ++y) {
            grid[static_cast<size_t>(y) * w + x] = d[y];
        }
    }
    for (int y = 0; y < h; ++y) {
        f.resize(w);
        d.resize(w);
        for (int x = 0; x < w; ++x) {
            f[x] = grid[static_cast<size_t>(y) * w + x];
        }
        squaredDistance1d(f, d, v, z);
        for (int x = 0; x < w; ++x) {
            grid[static_cast<size_t>(y) * w + x] = d[x];
        }
    }
    Mask out(w, h);
    for (size_t i = 0; i < grid.size(); ++i) {
        // A pixel half covered lies on the outline; one a little covered lies
        // a little less than a pixel outside it.
        const double edge = 0.5 - mask.values[i];
        // Next to a solid pixel, one with coverage 0 gets 1 + 0.5 - 0.5 = 1 and one with 0.2 gets
        // 0.8. Pixels at half coverage or more are cut to 0. If no pixel reaches 0.5, the result
        // is huge everywhere, about 1e10.
        out.values[i] = static_cast<float>(std::max(0.0, std::sqrt(grid[i]) + edge - 0.5));
    }
    return out;
}

Mask bevelLight(const Mask& mask, float radius) {
    // The difference of the blurred shape and itself moved towards the light
    // is positive on the lit rim and negative on the far rim.
    const int step = std::max(1, static_cast<int>(std::lround(radius * 0.7f)));
    const Mask soft = blurred(mask, radius);
    // The copy moves right and down, so left and upper rims end up above 0.5, right and lower ones
    // below, and flat areas at exactly 0.5. Radius 3 gives a step of 2.
    const Mask towardsLight = shifted(soft, step, step);
    Mask out(mask.width, mask.height);
    for (size_t i = 0; i < out.values.size(); ++i) {
        out.values[i] =
            std::clamp(0.5f + (soft.values[i] - towardsLight.values[i]) * 2.0f, 0.0f, 1.0f);
    }
    return out;
}

Canvas::Canvas(int width, int height)
    : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 0.0f) {}

void Canvas::paint(const Mask& coverage, const Colour& c) {
    paint(coverage, [&c](float, float) { return c; });
}

// Coverage is read at canvas coordinates. The colour function is called for covered pixels alone
// and gets the pixel's centre, so a gradient has to be defined at half positions.
void Canvas::paint(const Mask& coverage, const std::function<Colour(float, float)>& colourAt) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float cover = coverage.at(x, y);
            if (cover <= 0.0f) {
                continue;
            }
            const Colour c = colourAt(x + 0.5f, y + 0.5f);
            const float a = std::clamp(cover * c.a, 0.0f, 1.0f);
            float* p = pixel(x, y);
            // Source over destination, with the new colour multiplied by its alpha on the way in.
            // Opaque red at coverage 0.5 on an empty canvas is stored as 0.5, 0, 0, 0.5.
            p[0] = c.r * a + p[0] * (1.0f - a);
            p[1] = c.g * a + p[1] * (1.0f - a);
            p[2] = c.b * a + p[2] * (1.0f - a);
            p[3] = a + p[3] * (1.0f - a);
        }
    }
}

// Places a mask of any size with its corner at (dx, dy). The range test has to come before
// pixel(), as the target may lie outside the canvas.
void Canvas::paintAt(const Mask& coverage, const Colour& c, int dx, int dy) {
    for (int y = 0; y < coverage.height; ++y) {
        for (int x = 0; x < coverage.width; ++x) {
            const int tx = x + dx;
            const int ty = y + dy;
            const float cover = coverage.at(x, y);
            if (cover <= 0.0f || tx < 0 || ty < 0 || tx >= w || ty >= h) {
                continue;
            }
            const float a = std::clamp(cover * c.a, 0.0f, 1.0f);
            float* p = pixel(tx, ty);
            p[0] = c.r * a + p[0] * (1.0f - a);
            p[1] = c.g * a + p[1] * (1.0f - a);
            p[2] = c.b * a + p[2] * (1.0f - a);
            p[3] = a + p[3] * (1.0f - a);
        }
    }
}

void Canvas::drawCanvas(const Canvas& other, int dx, int dy, float opacity) {
    for (int y = 0; y < other.h; ++y) {
        const int ty = y + dy;
        if (ty < 0 || ty >= h) {
            continue;
        }
        for (int x = 0; x < other.w; ++x) {
            const int tx = x + dx;
            if (tx < 0 || tx >= w) {
                continue;
            }
            const float* s = other.pixel(x, y);
            float* p = pixel(tx, ty);
            const float a = s[3] * opacity;
            for (int i = 0; i < 3; ++i) {
                // The source already contains its alpha, so it is scaled by the opacity alone;
                // multiplying by a would darken soft edges.
                p[i] = s[i] * opacity + p[i] * (1.0f - a);
            }
            p[3] = a + p[3] * (1.0f - a);
        }
    }
}

Mask Canvas::alpha() const {
    Mask out(w, h);
    for (size_t i = 0; i < out.values.size(); ++i) {
        out.values[i] = px[i * 4 + 3];
    }
    return out;
}

sf::Image Canvas::toImage() const {
    std::vector<sf::Uint8> bytes(static_cast<size_t>(w) * h * 4);
    auto toByte = [](float v) {
        return static_cast<sf::Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        const float a = px[i * 4 + 3];
        const sf::Uint8 alphaByte = toByte(a);
        // Besides choosing the colour, this test keeps an alpha of 0 away from the division below.
        if (alphaByte == 0) {
            // Fully transparent pixels are stored as transparent white, so
            // sampling at their border never bleeds in a dark fringe.
            bytes[i * 4 + 0] = bytes[i * 4 + 1] = bytes[i * 4 + 2] = 255;
            bytes[i * 4 + 3] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            // Back to plain colour: 0.25 at alpha 0.5 becomes 128. The clamp in toByte catches
            // channels that are larger than their alpha.
            bytes[i * 4 + c] = toByte(px[i * 4 + c] / a);
        }
        bytes[i * 4 + 3] = alphaByte;
    }
    sf::Image image;
    image.create(static_cast<unsigned>(w), static_cast<unsigned>(h), bytes.data());
    return image;
}

Canvas canvasFromImage(const sf::Image& image) {
    const int w = static_cast<int>(image.getSize().x);
    const int h = static_cast<int>(image.getSize().y);
    Canvas canvas(w, h);
    const sf::Uint8* bytes = image.getPixelsPtr();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const sf::Uint8* s = bytes + (static_cast<size_t>(y) * w + x) * 4;
            float* p = canvas.pixel(x, y);
            // Multiplying by alpha turns the transparent white written by toImage into plain
            // zeros, so it adds no light when the canvas is drawn.
            const float a = s[3] / 255.0f;
            p[0] = s[0] / 255.0f * a;
            p[1] = s[1] / 255.0f * a;
            p[2] = s[2] / 255.0f * a;
            p[3] = a;
        }
    }
    return canvas;
}
