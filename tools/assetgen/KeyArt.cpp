#include "assetgen/KeyArt.h"

#include "assetgen/Palette.h"
#include "assetgen/Path.h"
#include "assetgen/Text.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int pictureSize = 500;
constexpr float unit = 100.0f;  // one key pitch
constexpr float keyGap = 11.0f; // between neighbouring keys
constexpr float keyRadius = 15.0f;
constexpr float sideDepth = 12.0f; // visible key body below the face
constexpr float letterSize = 52.0f;
constexpr float wordSize = 36.0f;
constexpr float smallWordSize = 23.0f;

enum class Style { Normal, Fire, Ghost };
enum class Arrow { None, Left, Right, Up, Down };

struct Key {
    float x, y;  // position in key pitches
    float width; // in key pitches
    std::string label;
    Style style = Style::Normal;
    Arrow arrow = Arrow::None;
    std::string smallLabel = ""; // a second, smaller line above the label
};

Mask fill(const Path& p) {
    return rasterise(p, pictureSize, pictureSize);
}

Path arrowPath(Arrow direction, float cx, float cy) {
    // Pointing right, then turned.
    const std::vector<Vec2> right = {{-13, -4.5f}, {2, -4.5f}, {2, -13},   {16, 0},
                                     {2, 13},      {2, 4.5f},  {-13, 4.5f}};
    float degrees = 0;
    switch (direction) {
    case Arrow::Down:
        degrees = 90;
        break;
    case Arrow::Left:
        degrees = 180;
        break;
    case Arrow::Up:
        degrees = 270;
        break;
    default:
        break;
    }
    return Path::polygon(right).transformed(
        Affine::rotation(degrees).then(Affine::translation(cx, cy)));
}

void drawKey(Canvas& c, const TrueTypeFont& font, const Key& key, float originX, float originY) {
    const float x = originX + key.x * unit + keyGap / 2;
    const float y = originY + key.y * unit + keyGap / 2;
    const float w = key.width * unit - keyGap;
    const float h = unit - keyGap;
    const float faceInset = 5.0f;
    const float faceX = x + faceInset;
    const float faceY = y + 2.0f;
    const float faceW = w - 2 * faceInset;
    const float faceH = h - sideDepth - 2.0f;
    const float labelX = faceX + faceW / 2;
    const float labelY = faceY + faceH / 2;

    if (key.style == Style::Ghost) {
        // Only hinted: a faint recess with a faint label.
        Path ring = Path::roundedRectangle(x, y, w, h, keyRadius);
        ring.append(Path::roundedRectangle(x + 2, y + 2, w - 4, h - 4, keyRadius - 2).reversed());
        c.paint(fill(Path::roundedRectangle(x, y, w, h, keyRadius)), palette::ghostKey);
        c.paint(fill(ring), palette::ghostKeyEdge);
        const float size = letterSize * 0.8f;
        drawTextCentred(c, font, key.label, size, x + w / 2, y + h / 2 + font.capHeight(size) / 2,
                        palette::ghostKeyLabel);
        return;
    }

    const bool fire = key.style == Style::Fire;
    const Colour face = fire ? palette::fireKeyFace : palette::keyFace;
    const Colour side = fire ? palette::fireKeySide : palette::keySide;
    const Colour ink = fire ? palette::fireKeyLabel : palette::keyLabel;

    const Mask body = fill(Path::roundedRectangle(x, y, w, h, keyRadius));
    c.paint(blurred(shifted(body, 0, 6), 5.0f), rgb(0, 0, 0, 70));
    c.paint(body, side);
    const Mask faceMask =
        fill(Path::roundedRectangle(faceX, faceY, faceW, faceH, keyRadius - 3.0f));
    const Mask light = bevelLight(faceMask, 3.0f);
    c.paint(faceMask, [&](float px, float py) {
        const float t = std::clamp((py - faceY) / faceH, 0.0f, 1.0f);
        const Colour base = mix(face, shade(face, 0.94f), t);
        const float v = light.at(static_cast<int>(px), static_cast<int>(py));
        return v < 0.5f ? mix(shade(base, 0.9f), base, v * 2.0f)
                        : mix(base, palette::white, (v - 0.5f) * 0.6f);
    });

    if (key.arrow != Arrow::None) {
        c.paint(fill(arrowPath(key.arrow, labelX, labelY)), ink);
        return;
    }
    const float size = key.label.size() == 1 ? letterSize : wordSize;
    if (key.smallLabel.empty()) {
        drawTextCentred(c, font, key.label, size, labelX, labelY + font.capHeight(size) / 2, ink);
    } else {
        const float gap = 8.0f;
        const float total = font.capHeight(smallWordSize) + gap + font.capHeight(size);
        const float top = labelY - total / 2;
        drawTextCentred(c, font, key.smallLabel, smallWordSize, labelX,
                        top + font.capHeight(smallWordSize), withAlpha(ink, 0.75f));
        drawTextCentred(c, font, key.label, size, labelX, top + total, ink);
    }
}

Canvas keyPicture(const TrueTypeFont& font, const std::vector<Key>& keys) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const Key& k : keys) {
        minX = std::min(minX, k.x);
        minY = std::min(minY, k.y);
        maxX = std::max(maxX, k.x + k.width);
        maxY = std::max(maxY, k.y + 1.0f);
    }
    // Centre the group on the picture.
    const float originX = pictureSize / 2.0f - (minX + maxX) / 2 * unit;
    const float originY = pictureSize / 2.0f - (minY + maxY) / 2 * unit;
    Canvas c(pictureSize, pictureSize);
    for (const Key& k : keys) {
        drawKey(c, font, k, originX, originY);
    }
    return c;
}

} // namespace

void writeKeyArt(AssetWriter& out, const TrueTypeFont& font) {
    // The upper letter row sits a quarter key left of the row below it.
    out.texture("key/wasd", keyPicture(font, {{0.75f, 0, 1, "W"},
                                              {0, 1, 1, "A"},
                                              {1, 1, 1, "S"},
                                              {2, 1, 1, "D"},
                                              {-0.25f, 2, 3.5f, "Space", Style::Fire}}));
    out.texture("key/arrows",
                keyPicture(font, {{1, 0, 1, "", Style::Normal, Arrow::Up},
                                  {-1.75f, 1, 1.25f, "Ctrl", Style::Fire, Arrow::None, "Right"},
                                  {0, 1, 1, "", Style::Normal, Arrow::Left},
                                  {1, 1, 1, "", Style::Normal, Arrow::Down},
                                  {2, 1, 1, "", Style::Normal, Arrow::Right}}));
    out.texture("key/who-tf-came-up-with-this-one", keyPicture(font, {{1.75f, 0, 1, "I"},
                                                                      {0, 1, 1, "H", Style::Fire},
                                                                      {1, 1, 1, "J"},
                                                                      {2, 1, 1, "K"},
                                                                      {3, 1, 1, "L"}}));
    // The numpad's other keys are shown faintly so the five stand where the
    // hand finds them.
    out.texture("key/numpad", keyPicture(font, {{0, 0, 1, "7", Style::Ghost},
                                                {1, 0, 1, "8"},
                                                {2, 0, 1, "9", Style::Ghost},
                                                {0, 1, 1, "4"},
                                                {1, 1, 1, "5"},
                                                {2, 1, 1, "6"},
                                                {0, 2, 1, "1", Style::Ghost},
                                                {1, 2, 1, "2", Style::Ghost},
                                                {2, 2, 1, "3", Style::Ghost},
                                                {0, 3, 2, "0", Style::Fire},
                                                {2, 3, 1, ".", Style::Ghost}}));
}
