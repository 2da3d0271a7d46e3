#include "game/Light.h"

#include "scenes/GameScene.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <vector>

using tuning::boardCells;
using tuning::cellSize;

LightLevels spreadLight(const WallGrid& walls, int cellX, int cellY, int strength, int falloff) {
    LightLevels levels{};
    if (strength < 0) {
        return levels;
    }
    // Breadth-first, so each cell is reached first along a shortest path.
    constexpr int unreached = -1;
    std::array<std::array<int, boardCells>, boardCells> distance;
    for (auto& column : distance) {
        column.fill(unreached);
    }
    std::vector<sf::Vector2i> queue{{cellX, cellY}};
    distance[cellX][cellY] = 0;
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const sf::Vector2i cell = queue[next];
        const int level = strength - falloff * distance[cell.x][cell.y];
        if (level < 0) {
            continue;
        }
        levels[cell.x][cell.y] = level;
        const auto visit = [&](int x, int y) {
            if (distance[x][y] == unreached) {
                distance[x][y] = distance[cell.x][cell.y] + 1;
                queue.push_back({x, y});
            }
        };
        const int x = cell.x;
        const int y = cell.y;
        if (y > 0 && !walls.at(x, y - 1).bottomWall) {
            visit(x, y - 1);
        }
        if (y < boardCells - 1 && !walls.at(x, y).bottomWall) {
            visit(x, y + 1);
        }
        if (x > 0 && !walls.at(x - 1, y).rightWall) {
            visit(x - 1, y);
        }
        if (x < boardCells - 1 && !walls.at(x, y).rightWall) {
            visit(x + 1, y);
        }
    }
    return levels;
}

LightCellFill lightCellFill(const sf::Color& colour, int level) {
    return {sf::Color(colour.r, colour.g, colour.b, static_cast<sf::Uint8>(level)),
            sf::Color(colour.r, colour.g, colour.b, static_cast<sf::Uint8>(level / 3))};
}

Light::Light(sf::Color colour, int cellX, int cellY, int falloff)
    : GameObject(ObjectKind::Light), colour(colour), cellX(cellX), cellY(cellY), falloff(falloff) {}

void Light::update() {
    if (colour.a <= tuning::lightFadeStep) {
        markDead();
    } else {
        colour.a -= tuning::lightFadeStep;
    }
}

void Light::draw(sf::RenderTarget& target) {
    levels = spreadLight(scene->walls, cellX, cellY, colour.a, falloff);
    sf::RectangleShape cell({static_cast<float>(cellSize), static_cast<float>(cellSize)});
    for (int i = 0; i < boardCells; ++i) {
        for (int j = 0; j < boardCells; ++j) {
            const LightCellFill fill = lightCellFill(colour, levels[i][j]);
            cell.setPosition(static_cast<float>(cellSize * i), static_cast<float>(cellSize * j));
            cell.setFillColor(fill.glow);
            target.draw(cell, sf::BlendAdd);
            cell.setFillColor(fill.tint);
            target.draw(cell);
        }
    }
}
