#pragma once

#include "game/Board.h"
#include "game/GameObject.h"

#include <SFML/Graphics/Color.hpp>
#include <array>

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

// Light flowing from a source cell through the maze's open passages, losing
// `falloff` per cell. The alpha of `colour` is the strength at the source.
class Light : public GameObject {
public:
    Light(sf::Color colour, int cellX, int cellY, int falloff);

    // Fades a listed light; it is gone once its strength runs out.
    void update() override;
    // Brightens and tints the cells the light reaches; how depends on
    // `drawMode` (the pixels do not).
    void draw(sf::RenderTarget& target) override;

    sf::Color colour;
    int cellX;
    int cellY;
    int falloff;
    // Recomputed at every draw.
    LightLevels levels{};

    // Draw calls issued by all lights so far (for tests and benchmarks).
    static inline unsigned long drawCalls = 0;

private:
    void drawBatched(sf::RenderTarget& target);
    void drawCellByCell(sf::RenderTarget& target);
};
