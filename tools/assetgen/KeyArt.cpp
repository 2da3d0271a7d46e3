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

constexpr int padWidth = 400;
constexpr int padHeight = 260;
constexpr float padDepth = 12.0f; // the shell's side below its top, like a key's
// The pad is laid out with its shell's top from y = 42 to 238; this moves it
// so that the shell and its side are centred on the picture.
constexpr float padShellTop = 42.0f;
constexpr float padShellBottom = 238.0f;
constexpr float padLift = padHeight / 2.0f - (padShellTop + padShellBottom + padDepth) / 2.0f;

Mask padFill(const Path& p) {
    return rasterise(p.transformed(Affine::translation(0, padLift)), padWidth, padHeight);
}

// A round button or stick cap lit from the top left, as the keys are.
void paintButton(Canvas& c, const Mask& button, const Colour& face) {
    const Mask light = bevelLight(button, 2.5f);
    c.paint(button, [&](float x, float y) {
        const float v = light.at(static_cast<int>(x), static_cast<int>(y));
        return v < 0.5f ? mix(shade(face, 0.7f), face, v * 2.0f)
                        : mix(face, palette::white, (v - 0.5f) * 0.5f);
    });
}

// A game controller drawn like a keycap: a light shell with its side showing
// below, a dark direction pad on the left, four dark buttons on the right and
// two sticks between them. Every part is at least 20 px across, so it still
// reads at a third of its size.
Canvas gamepadPicture() {
    const float cx = padWidth / 2.0f;
    const float gripRadius = 58;
    Path shell = Path::roundedRectangle(cx - 125, padShellTop + 6, 250, 120, 50);
    shell.append(Path::capsule({cx - 98, padShellTop + gripRadius},
                               {cx - 122, padShellBottom - gripRadius}, gripRadius));
    shell.append(Path::capsule({cx + 98, padShellTop + gripRadius},
                               {cx + 122, padShellBottom - gripRadius}, gripRadius));
    const Mask top = padFill(shell);
    Mask body = top;
    for (int d = 1; d <= static_cast<int>(padDepth); ++d) {
        body = unite(body, shifted(top, 0, d));
    }

    Canvas c(padWidth, padHeight);
    c.paint(blurred(shifted(body, 0, 6), 5.0f), rgb(0, 0, 0, 70));
    c.paint(body, palette::keySide);
    const Mask light = bevelLight(top, 4.0f);
    c.paint(top, [&](float x, float y) {
        const float t = std::clamp((y - padLift - padShellTop) / 160.0f, 0.0f, 1.0f);
        const Colour base = mix(palette::keyFace, shade(palette::keyFace, 0.94f), t);
        const float v = light.at(static_cast<int>(x), static_cast<int>(y));
        return v < 0.5f ? mix(shade(base, 0.9f), base, v * 2.0f)
                        : mix(base, palette::white, (v - 0.5f) * 0.6f);
    });

    const float rowY = 98;
    // Direction pad: a cross with a dimple in its middle.
    const float dx = cx - 92;
    Path cross = Path::roundedRectangle(dx - 40, rowY - 13, 80, 26, 5);
    cross.append(Path::roundedRectangle(dx - 13, rowY - 40, 26, 80, 5));
    const Mask crossMask = padFill(cross);
    c.paint(blurred(shifted(crossMask, 0, 3), 2.0f), rgb(0, 0, 0, 60));
    paintButton(c, crossMask, palette::fireKeyFace);
    c.paint(padFill(Path::circle(dx, rowY, 7)), palette::fireKeySide);

    // Four face buttons in a diamond.
    const float bx = cx + 92;
    for (const Vec2 offset : {Vec2{0, -27}, Vec2{27, 0}, Vec2{0, 27}, Vec2{-27, 0}}) {
        const Mask button = padFill(Path::circle(bx + offset.x, rowY + offset.y, 13.5f));
        c.paint(blurred(shifted(button, 0, 3), 2.0f), rgb(0, 0, 0, 60));
        paintButton(c, button, palette::fireKeyFace);
    }

    // Two small buttons in the middle and the two sticks below them.
    for (const float side : {-1.0f, 1.0f}) {
        const float x = cx + side * 22;
        c.paint(padFill(Path::capsule({x - 9, rowY - 18}, {x + 9, rowY - 18}, 5)),
                palette::keySide);
        const float sx = cx + side * 46;
        const float sy = rowY + 58;
        c.paint(padFill(Path::circle(sx, sy + 2, 27)), rgb(0, 0, 0, 50));
        c.paint(padFill(Path::circle(sx, sy, 26)), palette::fireKeySide);
        paintButton(c, padFill(Path::circle(sx, sy - 2, 19)), palette::fireKeyFace);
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
    out.texture("key/gamepad", gamepadPicture());
}
