#include "assetgen/TitleArt.h"

#include "assetgen/Palette.h"
#include "assetgen/Path.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int pictureWidth = 1280;
constexpr int pictureHeight = 720;
constexpr const char* logoText = "Brakmoor";
constexpr float letterSize = 184.0f;
constexpr int depth = 12; // extrusion below the letters, px
constexpr float outlineWidth = 5.0f;
constexpr float stripeGap = 22.0f; // between the baseline and the colour stripe
constexpr float stripeHeight = 10.0f;
constexpr float stripeSpacing = 12.0f;
// Glow strength at distance d px outside the outline:
// core e^(-d / coreReach) + tail e^(-d / tailReach).
constexpr float glowCore = 0.9f;
constexpr float glowCoreReach = 5.0f;
constexpr float glowTail = 0.35f;
constexpr float glowTailReach = 16.0f;
constexpr float shadowSigma = 7.0f;
constexpr int shadowOffsetX = 8;
constexpr int shadowOffsetY = 18;

// Letters plus the stripe of the four player colours under them.
struct LogoShapes {
    Mask letters;
    Mask stripes[4];
    Mask all;
};

// `shiftX` and `shiftY` move the whole logo, to centre what is drawn.
LogoShapes logoShapes(const TrueTypeFont& font, float shiftX, float shiftY) {
    const float width = font.textWidth(logoText, letterSize);
    const float cap = font.capHeight(letterSize);
    // Total height from the top of the capitals to the bottom of the stripe
    // (with its extrusion); the whole is centred on the picture.
    const float total = cap + stripeGap + stripeHeight + depth;
    const float top = (pictureHeight - total) / 2.0f + shiftY;
    const float baseline = top + cap;
    const float left = (pictureWidth - width) / 2.0f + shiftX;

    LogoShapes s;
    s.letters =
        rasterise(font.textPath(logoText, letterSize, left, baseline), pictureWidth, pictureHeight);
    s.all = s.letters;
    const float inset = letterSize * 0.04f;
    const float stripeWidth = (width - 2 * inset - 3 * stripeSpacing) / 4.0f;
    for (int i = 0; i < 4; ++i) {
        const float x = left + inset + i * (stripeWidth + stripeSpacing);
        s.stripes[i] = rasterise(Path::roundedRectangle(x, baseline + stripeGap, stripeWidth,
                                                        stripeHeight, stripeHeight / 2),
                                 pictureWidth, pictureHeight);
        s.all = unite(s.all, s.stripes[i]);
    }
    return s;
}

// The shape and its extrusion straight down by `depth` pixels.
Mask extruded(const Mask& shape) {
    Mask out = shape;
    for (int d = 1; d <= depth; ++d) {
        out = unite(out, shifted(shape, 0, d));
    }
    return out;
}

Canvas logo(const LogoShapes& s) {
    Canvas c(pictureWidth, pictureHeight);
    const Mask solid = extruded(s.all);
    c.paint(grown(solid, outlineWidth), palette::logoOutline);

    // The extrusion, in slices that lighten towards the face like the tanks'
    // stacked layers.
    for (int d = depth; d >= 1; --d) {
        const float t = static_cast<float>(depth - d) / depth;
        c.paint(shifted(s.all, 0, d), mix(shade(palette::logoDepth, 0.7f), palette::logoDepth, t));
    }

    // A crisp dark line where the faces meet their extrusion.
    c.paint(grown(s.all, 1.5f), palette::logoOutline);

    // Letter faces: a vertical gradient with a soft bevel.
    const Mask light = bevelLight(s.letters, 3.0f);
    int top = pictureHeight;
    int bottom = 0;
    for (int y = 0; y < pictureHeight; ++y) {
        for (int x = 0; x < pictureWidth; ++x) {
            if (s.letters.at(x, y) > 0.0f) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    const float span = std::max(1, bottom - top);
    c.paint(s.letters, [&](float x, float y) {
        const float t = std::clamp((y - top) / span, 0.0f, 1.0f);
        const Colour base = mix(palette::logoFaceTop, palette::logoFaceBottom, t);
        const float v = light.at(static_cast<int>(x), static_cast<int>(y));
        return v < 0.5f ? mix(shade(base, 0.82f), base, v * 2.0f) : base;
    });
    for (int i = 0; i < 4; ++i) {
        const Mask stripeLight = bevelLight(s.stripes[i], 2.0f);
        const Colour colour = palette::player[i];
        c.paint(s.stripes[i], [&](float x, float y) {
            const float v = stripeLight.at(static_cast<int>(x), static_cast<int>(y));
            return v < 0.5f ? mix(shade(colour, 0.75f), colour, v * 2.0f)
                            : mix(colour, palette::white, (v - 0.5f) * 0.8f);
        });
    }
    return c;
}

// Added onto whatever lies under the logo: on the light title background it
// only brightens, but over the dark cover and the menu's dark panel it is all
// that is seen. A wide, even, saturated haze reads there as a brown stain; a
// glow reads as light when it is brightest, and nearly white, right at the
// outline and falls off fast, its colour showing only where it is faint.
Canvas glow(const LogoShapes& s) {
    const Mask distance = distanceOutside(grown(extruded(s.all), outlineWidth));
    Mask strength(pictureWidth, pictureHeight);
    Mask tint(pictureWidth, pictureHeight);
    for (size_t i = 0; i < strength.values.size(); ++i) {
        const float d = distance.values[i];
        strength.values[i] = std::min(1.0f, glowCore * std::exp(-d / glowCoreReach) +
                                                glowTail * std::exp(-d / glowTailReach));
        tint.values[i] = std::min(1.0f, d / glowTailReach);
    }
    Canvas c(pictureWidth, pictureHeight);
    c.paint(strength, [&](float x, float y) {
        return mix(palette::logoGlowCore, palette::logoGlow,
                   tint.at(static_cast<int>(x), static_cast<int>(y)));
    });
    return c;
}

Canvas shadow(const LogoShapes& s) {
    Canvas c(pictureWidth, pictureHeight);
    const Mask silhouette = grown(extruded(s.all), outlineWidth);
    c.paint(blurred(shifted(silhouette, shadowOffsetX, shadowOffsetY), shadowSigma),
            rgb(255, 255, 255, 235));
    return c;
}

// The part of a picture centred on the logo that holds every visible pixel:
// even sizes and the same margin on both sides, so the picture's centre
// stays the logo's centre and the game draws it exactly as the full picture.
// Most of each picture is transparent, and a smaller file decodes faster.
Canvas croppedAroundCentre(const Canvas& full) {
    const sf::Image written = full.toImage();
    const int cx = full.width() / 2;
    const int cy = full.height() / 2;
    int halfWidth = 0;
    int halfHeight = 0;
    for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
            if (written.getPixel(x, y).a > 0) {
                halfWidth = std::max({halfWidth, cx - x, x + 1 - cx});
                halfHeight = std::max({halfHeight, cy - y, y + 1 - cy});
            }
        }
    }
    Canvas cropped(2 * halfWidth, 2 * halfHeight);
    for (int y = 0; y < cropped.height(); ++y) {
        for (int x = 0; x < cropped.width(); ++x) {
            const float* from = full.pixel(cx - halfWidth + x, cy - halfHeight + y);
            std::copy(from, from + 4, cropped.pixel(x, y));
        }
    }
    return cropped;
}

} // namespace

void writeTitleArt(AssetWriter& out, const TrueTypeFont& font) {
    // Lay the logo out once, measure everything that is drawn (letters,
    // extrusion and outline), and lay it out again centred on the picture.
    const LogoShapes first = logoShapes(font, 0, 0);
    const Mask drawn = grown(extruded(first.all), outlineWidth);
    int left = pictureWidth, top = pictureHeight, right = 0, bottom = 0;
    for (int y = 0; y < pictureHeight; ++y) {
        for (int x = 0; x < pictureWidth; ++x) {
            if (drawn.at(x, y) > 0.5f) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    const LogoShapes shapes = logoShapes(font, pictureWidth / 2.0f - (left + right) / 2.0f,
                                         pictureHeight / 2.0f - (top + bottom) / 2.0f);
    out.texture("title-screen/text", croppedAroundCentre(logo(shapes)));
    out.texture("title-screen/text-blur", croppedAroundCentre(glow(shapes)));
    out.texture("title-screen/shadow", croppedAroundCentre(shadow(shapes)));
}
