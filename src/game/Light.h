#pragma once

#include "game/Board.h"
#include "game/GameObject.h"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Vertex.hpp>
#include <array>
#include <memory>
#include <vector>

using LightLevels = std::array<std::array<int, tuning::boardCells>, tuning::boardCells>;

// Brightness of every cell, indexed [x][y], for a light of `strength` at
// (cellX, cellY): strength - falloff x (steps through open passages), or 0
// where that is negative or the cell cannot be reached.
LightLevels spreadLight(const WallGrid& walls, int cellX, int cellY, int strength, int falloff);

// The two fills that light one cell: `glow` is drawn additively to brighten
// it, `tint` with alpha blending to colour it.
struct LightCellFill {
    sf::Color glow;
    sf::Color tint;
};
LightCellFill lightCellFill(const sf::Color& colour, int level);

// A light's fills as two batches of triangles, each drawn in one call: the
// glows (additive) and the tints (alpha blended), covering exactly the
// pixels of the cells' rectangles. Cells whose fill has alpha 0 change
// nothing under either blend mode and are left out.
struct LightBatches {
    std::vector<sf::Vertex> glow;
    std::vector<sf::Vertex> tint;
};
void fillLightBatches(LightBatches& batches, const sf::Color& colour, const LightLevels& levels);

// Light flowing from a source cell through the maze's open passages, losing
// `falloff` per cell. The alpha of `colour` is the strength at the source.
class Light : public GameObject {
public:
    Light(sf::Color colour, int cellX, int cellY, int falloff);

    // Fades a listed light; it is gone once its strength runs out.
    void update() override;
    // Brightens and tints the cells the light reaches, in two draw calls.
    void draw(sf::RenderTarget& target) override;
    void save(StateWriter& out) const override;
    static std::unique_ptr<Light> load(StateReader& in);

    // With `tintOf` set, only the alpha counts: the light shines in that
    // player's colour as each screen shows it.
    sf::Color colour;
    int tintOf = 0;
    int cellX;
    int cellY;
    int falloff;
    // Recomputed at every draw.
    LightLevels levels{};
};
