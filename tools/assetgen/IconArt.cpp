#include "assetgen/IconArt.h"

#include "assetgen/Compositor.h"
#include "assetgen/Palette.h"
#include "assetgen/Path.h"
#include "assetgen/TankArt.h"

namespace {

constexpr int iconSize = 256;
constexpr float tankScale = 3.1f;   // the tank's layers drawn this much larger
constexpr float tankAngle = -30.0f; // heading up and to the right
const Colour badgeRim = rgb(34, 36, 42);

Mask fill(const Path& p) {
    return rasterise(p, iconSize, iconSize);
}

} // namespace

Canvas drawIcon() {
    Canvas icon(iconSize, iconSize);
    const Path badge = Path::roundedRectangle(8, 8, 240, 240, 48);
    icon.paint(blurred(shifted(fill(badge), 0, 4), 4.0f), rgb(0, 0, 0, 90));
    icon.paint(fill(badge), badgeRim);

    // A corner of the board with two maze walls and their side faces.
    const Path panel = Path::roundedRectangle(20, 20, 216, 216, 36);
    const Mask panelMask = fill(panel);
    icon.paint(panelMask, [](float, float y) {
        return mix(rgb(240, 240, 240), palette::board, y / iconSize);
    });
    Mask walls =
        unite(fill(Path::rectangle(20, 62, 78, 12)), fill(Path::rectangle(160, 150, 12, 86)));
    walls = intersect(walls, panelMask);
    Mask wallSides = intersect(subtract(shifted(walls, 0, 10), walls), panelMask);
    icon.paint(wallSides, rgb(0, 0, 0, 70));
    icon.paint(walls, palette::wallTop);

    // The tank: its layers stacked as the game stacks them, in red.
    const std::vector<Canvas> layers = drawTankLayers(tankScale);
    const float cx = 118.0f;
    const float cy = 140.0f;
    const float pivotX = tankWidth * tankScale * 0.4f;
    const float pivotY = tankHeight * tankScale * 0.5f;
    // A soft shadow under the hull.
    Canvas shadowLayer(iconSize, iconSize);
    drawSprite(shadowLayer, layers[0].toImage(),
               {pivotX, pivotY, cx + 6, cy + 8, 1.0f, tankAngle, rgb(0, 0, 0), Blend::Alpha, true});
    icon.paint(intersect(blurred(shadowLayer.alpha(), 5.0f), panelMask), rgb(0, 0, 0, 80));
    const float lift[7] = {0, 2, 3, 4, 4, 5, 6}; // layer heights, as in the game
    for (int i = 0; i < 7; ++i) {
        const sf::Image image = layers[i].toImage();
        if (i == 0) {
            drawSprite(
                icon, image,
                {pivotX, pivotY, cx, cy, 1.0f, tankAngle, palette::player[0], Blend::Alpha, true});
        }
        drawSprite(icon, image,
                   {pivotX, pivotY, cx, cy - (i == 0 ? 1 : lift[i]) * tankScale, 1.0f, tankAngle,
                    palette::player[0], Blend::Alpha, true});
    }
    // A shot on its way.
    const Mask bullet = fill(Path::circle(214, 52, 9));
    icon.paint(bullet, rgb(38, 40, 46));
    icon.paint(fill(Path::circle(211, 49, 3)), rgb(255, 255, 255, 190));
    return icon;
}
