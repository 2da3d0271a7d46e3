#include "assetgen/ItemArt.h"

#include "assetgen/Palette.h"
#include "assetgen/Path.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float pi = 3.14159265358979f;

constexpr int basicBulletSize = 16; // drawn at 0.6: about 8 px on screen
constexpr int bigBulletSize = 26;   // drawn at 1 over a 20 x 20 box
constexpr int powerupSize = 60;
constexpr float tokenRadius = 20.5f;
constexpr float tokenCentre = powerupSize / 2.0f;
// The halo round a powerup reaches almost to the icon's edge (the cell's
// edge on the board); its rays turn with the icon.
constexpr float haloRadius = 29.5f;
constexpr int haloRays = 8;

const Colour bulletBody = rgb(38, 40, 46);
const Colour bulletRim = rgb(84, 88, 98);
const Colour bigBulletHot = rgb(255, 86, 60);
const Colour bigBulletCore = rgb(255, 214, 150);

// A dark ball lit from the top left.
void paintBall(Canvas& c, float cx, float cy, float r, const Colour& body, const Colour& rim) {
    const Mask ball = rasterise(Path::circle(cx, cy, r), c.width(), c.height());
    c.paint(ball, [&](float x, float y) {
        // Darker towards the lower right, a lighter rim at the upper left.
        const float dx = (x - cx) / r;
        const float dy = (y - cy) / r;
        const float light = std::clamp(-(dx + dy) * 0.5f, 0.0f, 1.0f);
        return mix(body, rim, light * light);
    });
    const Mask spot = blurred(
        rasterise(Path::circle(cx - r * 0.35f, cy - r * 0.38f, r * 0.28f), c.width(), c.height()),
        r * 0.08f);
    c.paint(spot, rgb(255, 255, 255, 200));
}

Canvas basicBullet() {
    Canvas c(basicBulletSize, basicBulletSize);
    const float mid = basicBulletSize / 2.0f;
    paintBall(c, mid, mid, 6.4f, bulletBody, bulletRim);
    return c;
}

Canvas bigBullet() {
    Canvas c(bigBulletSize, bigBulletSize);
    const float mid = bigBulletSize / 2.0f;
    // A red-hot halo, the dark shell, and a glowing seam round its middle.
    const Mask halo =
        blurred(rasterise(Path::circle(mid, mid, 11.0f), c.width(), c.height()), 1.6f);
    c.paint(halo, withAlpha(bigBulletHot, 0.55f));
    paintBall(c, mid, mid, 10.0f, bulletBody, bulletRim);
    Path seam = Path::circle(mid, mid, 6.2f);
    seam.append(Path::circle(mid, mid, 4.0f).reversed());
    const Mask seamMask = rasterise(seam, c.width(), c.height());
    c.paint(seamMask, bigBulletHot);
    const Mask core = blurred(rasterise(Path::circle(mid, mid, 3.0f), c.width(), c.height()), 0.8f);
    c.paint(core, bigBulletCore);
    const Mask spot =
        blurred(rasterise(Path::circle(mid - 4.5f, mid - 4.8f, 2.2f), c.width(), c.height()), 0.7f);
    c.paint(spot, rgb(255, 255, 255, 190));
    return c;
}

Mask fill(const Path& p) {
    return rasterise(p, powerupSize, powerupSize);
}

// Two chevrons: faster.
Mask speedSymbol() {
    Mask out(powerupSize, powerupSize);
    for (int i = 0; i < 2; ++i) {
        const float x = tokenCentre - 10.0f + 9.0f * i;
        const float y = tokenCentre;
        out = unite(out, fill(Path::polygon({{x, y - 10.0f},
                                             {x + 4.5f, y - 10.0f},
                                             {x + 11.0f, y},
                                             {x + 4.5f, y + 10.0f},
                                             {x, y + 10.0f},
                                             {x + 6.5f, y}})));
    }
    return out;
}

// Three rounds side by side: rapid fire.
Mask rapidFireSymbol() {
    Mask out(powerupSize, powerupSize);
    for (int i = -1; i <= 1; ++i) {
        const float x = tokenCentre + 7.5f * i;
        const float top = tokenCentre - 9.5f + (i == 0 ? -1.5f : 1.5f);
        Path round = Path::roundedRectangle(x - 2.6f, top, 5.2f, 19.0f, 2.6f);
        out = unite(out, fill(round));
        // A groove near the base of each round.
        out = subtract(out, fill(Path::rectangle(x - 3.0f, top + 13.0f, 6.0f, 1.6f)));
    }
    return out;
}

// One large ball with a ring of sparks: the bursting shell.
Mask largeBulletSymbol() {
    Mask out = fill(Path::circle(tokenCentre, tokenCentre, 7.0f));
    for (int i = 0; i < 8; ++i) {
        const float a = (22.5f + 45.0f * i) * pi / 180.0f;
        const Vec2 from{tokenCentre + 10.0f * std::cos(a), tokenCentre + 10.0f * std::sin(a)};
        const Vec2 to{tokenCentre + 14.0f * std::cos(a), tokenCentre + 14.0f * std::sin(a)};
        out = unite(out, fill(Path::capsule(from, to, 1.5f)));
    }
    return out;
}

// The additive drop beam hardly shows on the light board, so the icon itself
// announces the drop: a halo of soft rays in the powerup's colour round the
// token, which falls with it and then keeps turning with it (one degree a
// tick), so a powerup waiting on the board stays easy to spot.
Mask haloMask() {
    Mask halo(powerupSize, powerupSize);
    for (int y = 0; y < powerupSize; ++y) {
        for (int x = 0; x < powerupSize; ++x) {
            const float dx = x + 0.5f - tokenCentre;
            const float dy = y + 0.5f - tokenCentre;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float out =
                std::clamp((r - tokenRadius) / (haloRadius - tokenRadius), 0.0f, 1.0f);
            if (r < tokenRadius - 1.0f || out >= 1.0f) {
                continue;
            }
            // 1 along a ray's middle, 0 half-way between two rays.
            const float ray = 0.5f + 0.5f * std::cos(haloRays * std::atan2(dy, dx));
            const float fade = std::pow(1.0f - out, 0.8f);
            halo.ref(x, y) = fade * (0.8f + 0.2f * ray);
        }
    }
    return halo;
}

void writePowerup(AssetWriter& out, int type, const Mask& symbol) {
    const Colour face = palette::powerupFace[type];
    const Mask disc = fill(Path::circle(tokenCentre, tokenCentre, tokenRadius));
    std::vector<Canvas> layers(5, Canvas(powerupSize, powerupSize));

    // 0..2: the halo, and the token's edge, darkest at the bottom, with a
    // soft contact shadow (centred, so it stays put while the token spins).
    layers[0].paint(blurred(grown(disc, 1.5f), 2.0f), rgb(0, 0, 0, 90));
    layers[0].paint(haloMask(), face);
    layers[0].paint(disc, shade(face, 0.45f));
    layers[1].paint(disc, shade(face, 0.6f));
    layers[2].paint(disc, shade(face, 0.75f));

    // 3: the face, lit from the top left, with an inset ring and the
    // symbol's shadow, so the raised symbol above reads as embossed.
    const Mask light = bevelLight(disc, 3.0f);
    layers[3].paint(disc, [&](float x, float y) {
        const float v = light.at(static_cast<int>(x), static_cast<int>(y));
        return v < 0.5f ? mix(shade(face, 0.8f), face, v * 2.0f)
                        : mix(face, mix(face, palette::white, 0.45f), v * 2.0f - 1.0f);
    });
    Path ring = Path::circle(tokenCentre, tokenCentre, tokenRadius - 2.5f);
    ring.append(Path::circle(tokenCentre, tokenCentre, tokenRadius - 4.0f).reversed());
    layers[3].paint(fill(ring), rgb(255, 255, 255, 150));
    layers[3].paint(symbol, shade(face, 0.5f));

    // 4: the symbol.
    layers[4].paint(symbol, palette::white);

    for (int i = 0; i < 5; ++i) {
        out.texture("power/power" + std::to_string(type) + "/layer" + std::to_string(i), layers[i]);
    }
}

} // namespace

void writeBulletArt(AssetWriter& out) {
    out.texture("bullet/basic", basicBullet());
    out.texture("bullet/big", bigBullet());
}

void writePowerupArt(AssetWriter& out) {
    writePowerup(out, 0, speedSymbol());
    writePowerup(out, 1, rapidFireSymbol());
    writePowerup(out, 2, largeBulletSymbol());
}
