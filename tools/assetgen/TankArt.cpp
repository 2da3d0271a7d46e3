#include "assetgen/TankArt.h"

#include "assetgen/Palette.h"
#include "assetgen/Path.h"

#include <algorithm>
#include <cmath>

namespace {

// Outline of the tank in texture units (56 x 44, pivot (22.4, 22)).
constexpr float trackLeft = 2.0f;
constexpr float trackRight = 43.0f;
constexpr float trackHeight = 10.0f;
constexpr float trackTop[2] = {3.0f, 31.0f};
constexpr float linkSpacing = 5.0f;

// Glow margins: left and right in the ratio 2 : 3 keep the 40 % pivot.
constexpr int glowMarginLeft = 20;
constexpr int glowMarginRight = 30;
constexpr int glowMarginY = 20;
// The glow, as it looks once drawn (texture units, outward from the
// outline): solid to `glowSolid`, then fading out by `glowReach`. At the
// game's scale of 0.7 that is a 3 px band of the powerup's colour with a
// soft edge reaching 12 px out, wide enough to name the powerup at a glance.
constexpr float glowSolid = 4.0f;
constexpr float glowReach = 17.0f;
// The game draws the glow this many times, stacked a little apart.
constexpr int glowCopies = 4;

Path trackPath(int side) {
    return Path::roundedRectangle(trackLeft, trackTop[side], trackRight - trackLeft, trackHeight,
                                  3.5f);
}

Path bodyPath(float inset) {
    // Chamfered front (right) corners, a small chamfer at the rear.
    const float l = 4.5f + inset, r = 41.5f - inset, t = 8.0f + inset, b = 36.0f - inset;
    const float front = 5.0f - inset * 0.4f, rear = 2.5f - inset * 0.4f;
    return Path::polygon({{l + rear, t},
                          {r - front, t},
                          {r, t + front},
                          {r, b - front},
                          {r - front, b},
                          {l + rear, b},
                          {l, b - rear},
                          {l, t + rear}});
}

Path turretPath(float inset) {
    return Path::roundedRectangle(12.5f + inset, 13.5f + inset, 19.0f - 2 * inset,
                                  17.0f - 2 * inset, 6.5f - inset);
}

Path barrelPath(float inset) {
    Path p = Path::rectangle(29.0f, 19.5f + inset, 21.0f, 5.0f - 2 * inset);
    p.append(Path::roundedRectangle(48.5f + inset, 18.5f + inset, 6.0f - 2 * inset,
                                    7.0f - 2 * inset, 1.5f));
    return p;
}

struct LayerPainter {
    float scale;
    int w;
    int h;

    Mask fill(const Path& path) const {
        return rasterise(path.transformed(Affine::scaling(scale, scale)), w, h);
    }
    // A mask from several shapes drawn separately (they may overlap).
    Mask fillAll(std::initializer_list<Path> paths) const {
        Mask out(w, h);
        for (const Path& p : paths) {
            out = unite(out, fill(p));
        }
        return out;
    }
};

Mask hullMask(const LayerPainter& p) {
    return p.fillAll({trackPath(0), trackPath(1), bodyPath(0)});
}

Mask turretMask(const LayerPainter& p) {
    return p.fillAll({turretPath(0), barrelPath(0)});
}

// Lit from the top left: the flat part in `base`, the near rim towards
// `highlight`, the far rim towards `shadow`.
void paintBevelled(Canvas& c, const Mask& area, const Colour& base, const Colour& highlight,
                   const Colour& shadow, float radius) {
    const Mask light = bevelLight(area, radius);
    c.paint(area, [&](float x, float y) {
        const float v = light.at(static_cast<int>(x), static_cast<int>(y));
        return v < 0.5f ? mix(shadow, base, v * 2.0f) : mix(base, highlight, v * 2.0f - 1.0f);
    });
}

} // namespace

std::vector<Canvas> drawTankLayers(float scale) {
    const int w = static_cast<int>(std::ceil(tankWidth * scale));
    const int h = static_cast<int>(std::ceil(tankHeight * scale));
    const LayerPainter p{scale, w, h};
    std::vector<Canvas> layers(7, Canvas(w, h));

    const Mask hull = hullMask(p);
    const Mask tracks = p.fillAll({trackPath(0), trackPath(1)});
    const Mask body = p.fill(bodyPath(0));
    const Mask deck = p.fill(bodyPath(1.2f));

    // 0, 1: the hull's lower sides, darkest at the bottom.
    layers[0].paint(hull, palette::tankUnderside);
    layers[1].paint(hull, mix(palette::tankUnderside, palette::tankSide, 0.6f));

    // 2: the tracks' running surface with links, and the body's upper side.
    layers[2].paint(tracks, palette::tankTrack);
    Mask links(w, h);
    for (float x = trackLeft + 3.0f; x < trackRight - 2.0f; x += linkSpacing) {
        for (int side = 0; side < 2; ++side) {
            links = unite(
                links, p.fill(Path::rectangle(x, trackTop[side] + 1.5f, 2.0f, trackHeight - 3.0f)));
        }
    }
    layers[2].paint(intersect(links, tracks), palette::tankTrackLink);
    layers[2].paint(body, palette::tankSide);

    // 3: the deck, a raised plate with soft shading and a few details.
    paintBevelled(layers[3], deck, palette::tankDeck, palette::white, palette::tankDeckShade,
                  2.0f * scale);
    Mask grille(w, h);
    for (int i = 0; i < 3; ++i) {
        grille = unite(grille,
                       p.fill(Path::roundedRectangle(7.0f + 3.0f * i, 13.0f, 1.6f, 18.0f, 0.8f)));
    }
    layers[3].paint(grille, palette::tankDetail);
    layers[3].paint(subtract(body, deck), palette::tankEdge);

    // 4, 5: the turret's sides; 6: its top with the barrel.
    const Mask turret = turretMask(p);
    layers[4].paint(turret, palette::tankUnderside);
    layers[5].paint(turret, palette::tankTurretSide);
    const Mask turretTop = p.fill(turretPath(1.2f));
    const Mask barrelTop = p.fill(barrelPath(0.9f));
    layers[6].paint(turret, palette::tankEdge);
    paintBevelled(layers[6], barrelTop, palette::tankTurretTop, palette::white,
                  palette::tankDeckShade, 1.2f * scale);
    paintBevelled(layers[6], turretTop, palette::tankTurretTop, palette::white,
                  palette::tankDeckShade, 2.5f * scale);
    // Commander's hatch.
    const Mask hatch = p.fill(Path::circle(18.5f, 22.0f, 3.2f));
    const Mask hatchInner = p.fill(Path::circle(18.5f, 22.0f, 2.0f));
    layers[6].paint(hatch, palette::tankDetail);
    layers[6].paint(hatchInner, palette::tankDeckShade);
    return layers;
}

Canvas drawTankGlow() {
    const int w = tankWidth + glowMarginLeft + glowMarginRight;
    const int h = tankHeight + 2 * glowMarginY;
    const LayerPainter p{1.0f, w, h};
    const Affine shift = Affine::translation(glowMarginLeft, glowMarginY);
    Mask outline(w, h);
    for (const Path& part :
         {trackPath(0), trackPath(1), bodyPath(0), turretPath(0), barrelPath(0)}) {
        outline = unite(outline, p.fill(part.transformed(shift)));
    }
    const Mask distance = distanceOutside(outline);
    Mask glow(w, h);
    for (size_t i = 0; i < glow.values.size(); ++i) {
        const float t =
            std::clamp((distance.values[i] - glowSolid) / (glowReach - glowSolid), 0.0f, 1.0f);
        const float seen = std::pow(1.0f - t, 1.6f);
        // Copies drawn over each other add up: each carries only the share
        // that makes `seen` after all of them.
        glow.values[i] = 1.0f - std::pow(1.0f - seen, 1.0f / glowCopies);
    }
    Canvas c(w, h);
    c.paint(glow, rgb(255, 255, 255));
    return c;
}

void writeTankArt(AssetWriter& out) {
    const std::vector<Canvas> layers = drawTankLayers(1.0f);
    for (size_t i = 0; i < layers.size(); ++i) {
        out.texture("tank0/layer" + std::to_string(i), layers[i]);
    }
    out.texture("tank0/powered", drawTankGlow());
}
