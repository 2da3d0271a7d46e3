#pragma once

#include "game/Light.h"

class GameScene;

// A light drawn the straightforward way: every cell as its own pair of
// rectangles, 200 draw calls whatever it reaches. The game draws the same
// pixels in two calls; tests and benchmarks compare the two ways.
class CellByCellLight : public Light {
public:
    explicit CellByCellLight(const Light& light);

    void draw(sf::RenderTarget& target) override;

    // Draw calls issued by all such lights so far.
    static inline unsigned long drawCalls = 0;
};

// Replaces every light of `round`, listed or a tank's own, by an equal one
// drawn cell by cell.
void drawLightsCellByCell(GameScene& round);

// Draw calls the game's way of drawing `light` issues with its current
// strength: one per non-empty batch.
int batchedDrawCalls(const Light& light);
