/*
 * Swaps a round's lights for copies that draw cell by cell, and counts the calls the batched way
 * needs. Both ways spread the light with the same function and inputs.
 */
#include "support/CellByCellLight.h"

#include "game/Player.h"
#include "scenes/GameScene.h"

#include <SFML/Graphics/RectangleShape.hpp>

CellByCellLight::CellByCellLight(const Light& light)
    : Light(light.colour, light.cellX, light.cellY, light.falloff) {
    // The base constructor does not take these, so they are copied by hand; draw needs `scene` for
    // the walls.
    scene = light.scene;
    dead = light.dead;
    bounds = light.bounds;
}

void CellByCellLight::draw(sf::RenderTarget& target) {
    levels = spreadLight(scene->wallGrid(), cellX, cellY, colour.a, falloff);
    sf::RectangleShape cell(
        {static_cast<float>(tuning::cellSize), static_cast<float>(tuning::cellSize)});
    for (int i = 0; i < tuning::boardCells; ++i) {
        for (int j = 0; j < tuning::boardCells; ++j) {
            const LightCellFill fill = lightCellFill(colour, levels[i][j]);
            cell.setPosition(static_cast<float>(tuning::cellSize * i),
                             static_cast<float>(tuning::cellSize * j));
            // The glow is added to the picture first, then the tint is alpha blended over it;
            // swapping them would change the pixels.
            cell.setFillColor(fill.glow);
            target.draw(cell, sf::BlendAdd);
            cell.setFillColor(fill.tint);
            target.draw(cell);
            drawCalls += 2;
        }
    }
}

void drawLightsCellByCell(GameScene& round) {
    for (auto& object : round.sim.objects) {
        if (auto* light = dynamic_cast<Light*>(object.get())) {
            // The copy is complete before the assignment destroys the old light, so pointers to
            // the old one are invalid afterwards.
            object = std::make_unique<CellByCellLight>(*light);
        } else if (auto* tank = dynamic_cast<Player*>(object.get()); tank && tank->light) {
            tank->light = std::make_unique<CellByCellLight>(*tank->light);
        }
    }
}

int batchedDrawCalls(const Light& light) {
    LightBatches batches;
    fillLightBatches(batches, light.colour,
                     spreadLight(light.scene->wallGrid(), light.cellX, light.cellY, light.colour.a,
                                 light.falloff));
    return (batches.glow.empty() ? 0 : 1) + (batches.tint.empty() ? 0 : 1);
}
