#pragma once

#include "assetgen/Raster.h"

#include <vector>

struct Vec2 {
    float x = 0;
    float y = 0;
};

// An affine map: x' = a x + b y + c, y' = d x + e y + f.
struct Affine {
    float a = 1, b = 0, c = 0;
    float d = 0, e = 1, f = 0;

    static Affine translation(float x, float y);
    static Affine scaling(float sx, float sy);
    static Affine rotation(float degrees);
    // this applied after `inner`.
    Affine then(const Affine& outer) const;
    Vec2 apply(Vec2 p) const;
};

// A set of closed polygonal contours (curves are flattened as they are
// added). Filled with the non-zero rule: contours that run the same way add
// up, a contour that runs the other way cuts a hole.
class Path {
public:
    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void quadTo(float cx, float cy, float x, float y);
    void close();

    void append(const Path& other);
    Path transformed(const Affine& m) const;
    // The same outline running the other way round (to cut holes).
    Path reversed() const;

    const std::vector<std::vector<Vec2>>& contours() const { return shape; }

    static Path rectangle(float x, float y, float w, float h);
    static Path roundedRectangle(float x, float y, float w, float h, float radius);
    static Path circle(float cx, float cy, float radius);
    static Path ellipse(float cx, float cy, float rx, float ry);
    static Path polygon(const std::vector<Vec2>& points);
    // A thick line segment with round ends.
    static Path capsule(Vec2 from, Vec2 to, float radius);

private:
    std::vector<std::vector<Vec2>> shape;
};

// Exact-area anti-aliased coverage of the path on a width x height grid.
Mask rasterise(const Path& path, int width, int height);
