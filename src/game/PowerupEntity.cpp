/*
 * Animates, draws and stores a powerup waiting on the board. update only advances the drop, the
 * beam and the spin; draw turns those values into a beam and a stack of icon layers. Being picked
 * up is handled by the tank, which reads type and then removes the object.
 */
#include "game/PowerupEntity.h"

#include "assets/Resources.h"
#include "game/Powerup.h"
#include "game/StateCoding.h"
#include "game/Tuning.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <string>

using tuning::cellSize;

PowerupEntity::PowerupEntity(int type, int cellX, int cellY)
    : GameObject(ObjectKind::PowerupEntity), cellX(cellX), cellY(cellY),
      dropOffset(tuning::powerupDropStart), beamWidth(tuning::powerupBeamWidth), type(type) {
    // The box lies on the target cell from the start and does not follow dropOffset, so a tank can
    // take the powerup while its icon is still falling.
    bounds = {static_cast<float>(cellSize * cellX) + tuning::powerupBoxInset,
              static_cast<float>(cellSize * cellY) + tuning::powerupBoxInset,
              tuning::powerupBoxSize, tuning::powerupBoxSize};
}

void PowerupEntity::update() {
    // The cast cuts off the fraction, so a shrinking offset really reaches 0 instead of only
    // nearing it: with a factor of 0.9, 5 would go to 4, 3, 2, 1, 0.
    dropOffset = static_cast<int>(dropOffset * tuning::powerupDropFactor);
    age += 1.0f;
    beamWidth = beamWidth >= 1 ? static_cast<int>(beamWidth * tuning::powerupBeamFactor) : 0;
}

void PowerupEntity::draw(sf::RenderTarget& target) {
    // The beam reaches from far above the board down to the cell's centre.
    const float centreY = static_cast<float>(cellSize * cellY + cellSize / 2);
    sf::RectangleShape beam({static_cast<float>(beamWidth), centreY - tuning::powerupBeamTop});
    // Half of the width left over goes on each side: a beam 20 wide in a cell of 60 starts 20 from
    // the cell's left edge.
    beam.setPosition(static_cast<float>((cellSize - beamWidth) * 0.5 + cellSize * cellX),
                     tuning::powerupBeamTop);
    beam.setFillColor(powerupColour(type));
    // Additive blending brightens what is already there, so the beam goes before the icon, which
    // would otherwise be tinted by it.
    target.draw(beam, sf::BlendAdd);

    // A stack of icon layers, each one pixel above the last.
    const std::string prefix = "power/power" + std::to_string(type) + "/layer";
    const float half = cellSize / 2.0f;
    sf::Sprite icon;
    icon.setOrigin(half, half);
    icon.setRotation(age);
    for (int layer = 0; layer < tuning::powerupIconLayers; ++layer) {
        icon.setTexture(Resources::getTexture(prefix + std::to_string(layer)));
        // Both lifts are subtracted because y grows downwards: with a dropOffset of 50, layer 2 is
        // centred 52 above the cell's centre.
        icon.setPosition(static_cast<float>(cellSize * cellX) + half,
                         static_cast<float>(cellSize * cellY - dropOffset) + half - layer);
        target.draw(icon);
    }
}

void PowerupEntity::save(StateWriter& out) const {
    saveCommon(out);
    out.field("powerup");
    out.i32(type);
    out.i32(cellX);
    out.i32(cellY);
    out.i32(dropOffset);
    out.i32(beamWidth);
    out.f32(age);
}

std::unique_ptr<PowerupEntity> PowerupEntity::load(StateReader& in) {
    auto powerup = std::make_unique<PowerupEntity>(0, 0, 0);
    powerup->loadCommon(in);
    powerup->type = in.within(0, tuning::powerupTypes - 1);
    powerup->cellX = in.within(0, tuning::boardCells - 1);
    powerup->cellY = in.within(0, tuning::boardCells - 1);
    // Restoring the offset and width lets a drop saved in mid-air continue from there instead of
    // starting again.
    powerup->dropOffset = in.i32();
    powerup->beamWidth = in.i32();
    powerup->age = in.f32();
    return powerup;
}
