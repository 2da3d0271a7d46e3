/*
 * Builds 2D outlines as lists of points and turns them into anti-aliased coverage masks. Curves
 * are flattened as they are added, so transforming, reversing and rasterising deal with plain
 * points. The ready-made shapes run clockwise on screen, where y grows downwards (polygon keeps
 * the caller's order), so cutting a hole takes the reversed outline. rasterise feeds the edges of
 * the contours to an accumulator of signed area, which is summed into a mask once the last edge is
 * in.
 */
#include "assetgen/Path.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float pi = 3.14159265358979f;

// Segments per quarter circle and per quadratic curve: fine enough that no
// facet is visible at any size the generator draws.
constexpr int arcSegments = 24;
constexpr int curveSegments = 12;

} // namespace

Affine Affine::translation(float x, float y) {
    Affine m;
    m.c = x;
    m.f = y;
    return m;
}

Affine Affine::scaling(float sx, float sy) {
    Affine m;
    m.a = sx;
    m.e = sy;
    return m;
}

// Positive degrees turn clockwise on screen because y grows downwards: 90 sends (1, 0) to (0, 1),
// one unit down.
Affine Affine::rotation(float degrees) {
    const float r = degrees * pi / 180.0f;
    Affine m;
    m.a = std::cos(r);
    m.b = -std::sin(r);
    m.d = std::sin(r);
    m.e = std::cos(r);
    return m;
}

// Applies this map first and `o` to its result, so the order matters: translation(10,
// 0).then(scaling(2, 2)) gives x' = 2x + 20, the other way round 2x + 10.
Affine Affine::then(const Affine& o) const {
    Affine m;
    m.a = o.a * a + o.b * d;
    m.b = o.a * b + o.b * e;
    m.c = o.a * c + o.b * f + o.c;
    m.d = o.d * a + o.e * d;
    m.e = o.d * b + o.e * e;
    m.f = o.d * c + o.e * f + o.f;
    return m;
}

Vec2 Affine::apply(Vec2 p) const {
    return {a * p.x + b * p.y + c, d * p.x + e * p.y + f};
}

// Starts a new contour. The one before needs no closing point, as rasterise joins its last point
// to its first.
void Path::moveTo(float x, float y) {
    shape.push_back({{x, y}});
}

void Path::lineTo(float x, float y) {
    if (shape.empty()) {
        moveTo(x, y);
        return;
    }
    shape.back().push_back({x, y});
}

void Path::quadTo(float cx, float cy, float x, float y) {
    // With no contour yet, the control point doubles as the start, and the curve becomes a
    // straight line to (x, y).
    if (shape.empty()) {
        moveTo(cx, cy);
    }
    // A copy, since the push_back calls below may move the points in memory.
    const Vec2 start = shape.back().back();
    // Begins at 1 because the start point is already stored. Example: (0, 0) to (10, 10) with
    // control (10, 0) adds (7.5, 2.5) at i = 6 and the end point at i = 12.
    for (int i = 1; i <= curveSegments; ++i) {
        const float t = static_cast<float>(i) / curveSegments;
        const float u = 1.0f - t;
        shape.back().push_back({u * u * start.x + 2 * u * t * cx + t * t * x,
                                u * u * start.y + 2 * u * t * cy + t * t * y});
    }
}

void Path::close() {
    // Contours are always treated as closed; nothing to record.
}

void Path::append(const Path& other) {
    shape.insert(shape.end(), other.shape.begin(), other.shape.end());
}

Path Path::transformed(const Affine& m) const {
    Path out = *this;
    for (auto& contour : out.shape) {
        for (Vec2& p : contour) {
            p = m.apply(p);
        }
    }
    return out;
}

// Turns round the points within a contour but keeps the contours in order. Holes inside the path
// stay holes, because finish() drops the overall sign.
Path Path::reversed() const {
    Path out = *this;
    for (auto& contour : out.shape) {
        std::reverse(contour.begin(), contour.end());
    }
    return out;
}

Path Path::rectangle(float x, float y, float w, float h) {
    return polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

Path Path::roundedRectangle(float x, float y, float w, float h, float radius) {
    // Keeps opposite arcs from overlapping: 100 x 20 with radius 15 uses 10, which makes the short
    // ends half circles.
    radius = std::min({radius, w / 2, h / 2});
    if (radius <= 0.0f) {
        return rectangle(x, y, w, h);
    }
    Path p;
    // Corner centres, clockwise on screen from the top left.
    const Vec2 centres[4] = {{x + w - radius, y + radius},
                             {x + w - radius, y + h - radius},
                             {x + radius, y + h - radius},
                             {x + radius, y + radius}};
    bool first = true;
    for (int corner = 0; corner < 4; ++corner) {
        // Corner 0 is the top right, swept from -90 to 0 degrees; the others follow a quarter turn
        // apart. The straight sides arise from joining one arc's end to the next one's start.
        const float start = -90.0f + 90.0f * corner;
        for (int i = 0; i <= arcSegments; ++i) {
            const float angle = (start + 90.0f * i / arcSegments) * pi / 180.0f;
            const float px = centres[corner].x + radius * std::cos(angle);
            const float py = centres[corner].y + radius * std::sin(angle);
            if (first) {
                p.moveTo(px, py);
                first = false;
            } else {
                p.lineTo(px, py);
            }
        }
    }
    return p;
}

Path Path::circle(float cx, float cy, float radius) {
    return ellipse(cx, cy, radius, radius);
}

Path Path::ellipse(float cx, float cy, float rx, float ry) {
    Path p;
    const int segments = arcSegments * 4;
    // Stops short of the full turn, where the first point would be repeated.
    for (int i = 0; i < segments; ++i) {
        const float angle = 2.0f * pi * i / segments;
        const float px = cx + rx * std::cos(angle);
        const float py = cy + ry * std::sin(angle);
        if (i == 0) {
            p.moveTo(px, py);
        } else {
            p.lineTo(px, py);
        }
    }
    return p;
}

Path Path::polygon(const std::vector<Vec2>& points) {
    Path p;
    p.shape.push_back(points);
    return p;
}

// The sides come from joining the two half circles. For (0, 0) to (10, 0) with radius 2 the
// outline runs (10, -2), (12, 0), (10, 2), (0, 2), (-2, 0), (0, -2).
Path Path::capsule(Vec2 from, Vec2 to, float radius) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float direction = std::atan2(dy, dx);
    Path p;
    bool first = true;
    // Half circle around `to`, then half circle around `from`.
    for (int end = 0; end < 2; ++end) {
        const Vec2 centre = end == 0 ? to : from;
        const float start = direction - pi / 2 + end * pi;
        for (int i = 0; i <= arcSegments * 2; ++i) {
            const float angle = start + pi * i / (arcSegments * 2);
            const float px = centre.x + radius * std::cos(angle);
            const float py = centre.y + radius * std::sin(angle);
            if (first) {
                p.moveTo(px, py);
                first = false;
            } else {
                p.lineTo(px, py);
            }
        }
    }
    return p;
}

namespace {

// Signed-area accumulation: each edge deposits, in every pixel row it
// crosses, the area it bounds to its right; a running sum along the row
// then gives the exact coverage of every pixel.
class Accumulator {
public:
    // Two spare columns per row, because an edge at x = w still writes to entries w and w + 1.
    Accumulator(int w, int h) : w(w), h(h), area(static_cast<size_t>(w + 2) * h, 0.0f) {}

    void line(Vec2 p0, Vec2 p1) {
        // Parts left of the grid are moved to column 0, where they still count for the whole row;
        // parts to the right end up in the spare columns that finish() leaves out.
        p0.x = std::clamp(p0.x, 0.0f, static_cast<float>(w));
        p1.x = std::clamp(p1.x, 0.0f, static_cast<float>(w));
        if (p0.y == p1.y) {
            return;
        }
        // Downward edges count positive and upward ones negative, which is how opposite contours
        // cancel.
        float dir = 1.0f;
        if (p0.y > p1.y) {
            std::swap(p0, p1);
            dir = -1.0f;
        }
        const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
        float x = p0.x;
        // Moves x along the edge to where it enters row 0.
        if (p0.y < 0.0f) {
            x -= p0.y * dxdy;
        }
        const int yStart = std::max(0, static_cast<int>(p0.y));
        const int yEnd = std::min(h, static_cast<int>(std::ceil(p1.y)));
        for (int y = yStart; y < yEnd; ++y) {
            float* row = &area[static_cast<size_t>(y) * (w + 2)];
            const float dy =
                std::min(static_cast<float>(y + 1), p1.y) - std::max(static_cast<float>(y), p0.y);
            const float xNext = x + dxdy * dy;
            const float d = dy * dir;
            const float x0 = std::min(x, xNext);
            const float x1 = std::max(x, xNext);
            const float x0Floor = std::floor(x0);
            const int x0i = static_cast<int>(x0Floor);
            const float x1Ceil = std::ceil(x1);
            const int x1i = static_cast<int>(x1Ceil);
            // The edge stays within one pixel column here. A full-height downward edge at x = 2.25
            // adds 0.75 to entry 2 and 0.25 to entry 3, so the running sum is 0.75, then 1.
            if (x1i <= x0i + 1) {
                const float xmf = 0.5f * (x + xNext) - x0Floor;
                row[x0i] += d - d * xmf;
                row[x0i + 1] += d * xmf;
            } else {
                // Across several columns the height d is shared out by the area right of the edge,
                // and the shares add up to d. From x = 0 to 2 over a full row they are 0.25, 0.5
                // and 0.25.
                const float s = 1.0f / (x1 - x0);
                const float x0f = x0 - x0Floor;
                const float a0 = 0.5f * s * (1.0f - x0f) * (1.0f - x0f);
                const float x1f = x1 - x1Ceil + 1.0f;
                const float am = 0.5f * s * x1f * x1f;
                row[x0i] += d * a0;
                if (x1i == x0i + 2) {
                    row[x0i + 1] += d * (1.0f - a0 - am);
                } else {
                    const float a1 = s * (1.5f - x0f);
                    row[x0i + 1] += d * (a1 - a0);
                    for (int xi = x0i + 2; xi < x1i - 1; ++xi) {
                        row[xi] += d * s;
                    }
                    const float a2 = a1 + (x1i - x0i - 3) * s;
                    row[x1i - 1] += d * (1.0f - a2 - am);
                }
                row[x1i] += d * am;
            }
            x = xNext;
        }
    }

    Mask finish() const {
        Mask out(w, h);
        for (int y = 0; y < h; ++y) {
            float sum = 0.0f;
            const float* row = &area[static_cast<size_t>(y) * (w + 2)];
            for (int x = 0; x < w; ++x) {
                sum += row[x];
                // Two overlapping contours of the same direction sum to 2 and are capped at 1; a
                // reversed one inside another sums to 0 and leaves a hole.
                out.ref(x, y) = std::min(1.0f, std::fabs(sum));
            }
        }
        return out;
    }

private:
    int w;
    int h;
    std::vector<float> area;
};

} // namespace

Mask rasterise(const Path& path, int width, int height) {
    Accumulator acc(width, height);
    for (const auto& contour : path.contours()) {
        for (size_t i = 0; i < contour.size(); ++i) {
            // The modulo adds the closing edge from the last point back to the first.
            acc.line(contour[i], contour[(i + 1) % contour.size()]);
        }
    }
    return acc.finish();
}
