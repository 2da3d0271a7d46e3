/*
 * Renders a maze's walls into two textures and redraws them only when the grid differs from the
 * last one drawn. show makes the comparison and calls draw, which walks the cells, places the wall
 * below and the wall right of each, and then records the grid. The textures and that record sit in
 * one shared object, so whichever caller drew last decides what is kept.
 */
#include "scenes/WallLayers.h"

#include "assets/Resources.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>

using tuning::boardCells;
using tuning::cellSize;

namespace {

// A wall top is a zero-width bar whose outline (2 px each side) makes it
// 4 px thick, centred on the cell boundary; its side face starts at the
// bottom of the top and runs 2 px further each way than the cell.
constexpr float wallTopOutline = 2.0f;
constexpr float wallHalfThickness = 2.0f;
constexpr float cornerSize = 4.0f;

} // namespace

void WallLayers::show(const WallGrid& walls) {
    // Before the first draw, shown is a default grid that may equal the requested one, so drawn is
    // tested too.
    if (!drawn || shown != walls) {
        draw(walls);
    }
}

void WallLayers::draw(const WallGrid& walls) {
    if (!created) {
        sidesLayer.create(tuning::boardSize, tuning::boardSize);
        topsLayer.create(tuning::boardSize, tuning::boardSize);
        created = true;
    }
    sidesLayer.clear(sf::Color::Transparent);
    topsLayer.clear(sf::Color::Transparent);

    sf::RectangleShape bar;
    bar.setFillColor(sf::Color::Transparent);
    bar.setOutlineColor(sf::Color::Black);
    bar.setOutlineThickness(wallTopOutline);
    sf::RectangleShape corner({cornerSize, cornerSize});
    corner.setFillColor(sf::Color::Black);
    sf::Sprite sideH(Resources::getTexture("wall/side-h"));
    sf::Sprite sideV(Resources::getTexture("wall/side-v"));

    for (int k = 0; k < boardCells; ++k) {
        for (int j = 0; j < boardCells; ++j) {
            const float left = static_cast<float>(cellSize * k);
            const float top = static_cast<float>(cellSize * j);
            if (j < boardCells - 1 && walls.at(k, j).bottomWall) {
                // A zero-height bar: its outline alone is the 4 px wall top.
                bar.setSize({static_cast<float>(cellSize), 0.0f});
                bar.setPosition(left, top + cellSize);
                topsLayer.draw(bar);
                sideH.setPosition(left - wallHalfThickness, top + cellSize + wallHalfThickness);
                sidesLayer.draw(sideH);
            }
            if (k < boardCells - 1 && walls.at(k, j).rightWall) {
                // The extra length takes the bar down to its side face: with 60 px cells it is 62
                // px long, and the face starts at top + 62.
                bar.setSize({0.0f, static_cast<float>(cellSize) + wallHalfThickness});
                bar.setPosition(left + cellSize, top);
                topsLayer.draw(bar);
                sideV.setPosition(left + cellSize - wallHalfThickness,
                                  top + cellSize + wallHalfThickness);
                sidesLayer.draw(sideV);
            }
            // Fills the joint at the cell's upper left grid point when a wall leaves it downwards,
            // right or left. A wall from above needs no test, as its bar already runs 2 px past
            // the point. The bounds on k and j come first to keep the indices from going negative.
            if (k >= 1 && j >= 1 &&
                (walls.at(k - 1, j).rightWall || walls.at(k, j - 1).bottomWall ||
                 walls.at(k - 1, j - 1).bottomWall)) {
                corner.setPosition(left - wallHalfThickness, top - wallHalfThickness);
                topsLayer.draw(corner);
            }
        }
    }
    sidesLayer.display();
    topsLayer.display();
    drawn = true;
    shown = walls;
}

WallLayers& wallLayers() {
    static WallLayers layers;
    return layers;
}
