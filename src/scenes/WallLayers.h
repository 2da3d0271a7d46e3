#pragma once

#include "game/Board.h"

#include <SFML/Graphics/RenderTexture.hpp>

// The two layers a round's walls are drawn from, board-sized: the translucent
// side faces (drawn under the objects) and the black tops (drawn over them).
// They depend on the maze alone, so they are drawn once and kept until a
// different maze is shown.
//
// One pair serves every round of the process: creating and destroying render
// textures round after round makes the GL driver's memory grow.
class WallLayers {
public:
    // Draws the layers for `walls` unless they show that maze already.
    void show(const WallGrid& walls);
    // Draws the layers for `walls` whatever they showed. Creates them on
    // first use.
    void draw(const WallGrid& walls);

    const sf::Texture& sides() const { return sidesLayer.getTexture(); }
    const sf::Texture& tops() const { return topsLayer.getTexture(); }

private:
    sf::RenderTexture sidesLayer;
    sf::RenderTexture topsLayer;
    bool created = false;
    bool drawn = false;
    WallGrid shown;
};

// The process-wide pair, used on the main thread only.
WallLayers& wallLayers();
