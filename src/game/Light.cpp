#include "game/Light.h"

#include "app/Colours.h"
#include "game/Round.h"
#include "game/StateCoding.h"

#include <SFML/Graphics/Vertex.hpp>
#include <vector>

using tuning::boardCells;
using tuning::cellSize;

namespace {

struct Cell {
    int x;
    int y;
};

// One pair of batches serves every light: they are refilled for each light
// drawn, and all drawing happens on the main thread.
LightBatches batches;

// Two triangles covering cell (i, j), wound like the corners of a rectangle
// shape, so they cover exactly the pixels that shape would.
void appendCell(std::vector<sf::Vertex>& batch, int i, int j, const sf::Color& colour) {
    const float left = static_cast<float>(cellSize * i);
    const float top = static_cast<float>(cellSize * j);
    const float right = left + cellSize;
    const float bottom = top + cellSize;
    const sf::Vertex topLeft({left, top}, colour);
    const sf::Vertex bottomRight({right, bottom}, colour);
    batch.push_back(topLeft);
    batch.push_back(sf::Vertex({right, top}, colour));
    batch.push_back(bottomRight);
    batch.push_back(topLeft);
    batch.push_back(bottomRight);
    batch.push_back(sf::Vertex({left, bottom}, colour));
}

} // namespace

LightLevels spreadLight(const WallGrid& walls, int cellX, int cellY, int strength, int falloff) {
    LightLevels levels{};
    if (strength < 0) {
        return levels;
    }
    // Breadth-first, so each cell is first reached along a shortest path and
    // queued at most once. A cell whose level would be negative is left out:
    // everything beyond it would be darker still.
    std::array<std::array<bool, boardCells>, boardCells> reached{};
    std::array<Cell, boardCells * boardCells> queue;
    std::size_t queued = 0;
    queue[queued++] = {cellX, cellY};
    reached[cellX][cellY] = true;
    levels[cellX][cellY] = strength;
    for (std::size_t next = 0; next < queued; ++next) {
        const int x = queue[next].x;
        const int y = queue[next].y;
        const int level = levels[x][y] - falloff;
        if (level < 0) {
            continue;
        }
        const auto visit = [&](int nx, int ny) {
            if (!reached[nx][ny]) {
                reached[nx][ny] = true;
                levels[nx][ny] = level;
                queue[queued++] = {nx, ny};
            }
        };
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

void fillLightBatches(LightBatches& batches, const sf::Color& colour, const LightLevels& levels) {
    // Cells never overlap, so drawing every glow before every tint keeps the
    // order within each pixel.
    batches.glow.clear();
    batches.tint.clear();
    for (int i = 0; i < boardCells; ++i) {
        for (int j = 0; j < boardCells; ++j) {
            const LightCellFill fill = lightCellFill(colour, levels[i][j]);
            if (fill.glow.a != 0) {
                appendCell(batches.glow, i, j, fill.glow);
            }
            if (fill.tint.a != 0) {
                appendCell(batches.tint, i, j, fill.tint);
            }
        }
    }
}

void Light::draw(sf::RenderTarget& target) {
    levels = spreadLight(scene->wallGrid(), cellX, cellY, colour.a, falloff);
    sf::Color shown = colour;
    if (tintOf != 0) {
        shown = playerColour(tintOf);
        shown.a = colour.a;
    }
    fillLightBatches(batches, shown, levels);
    if (!batches.glow.empty()) {
        target.draw(batches.glow.data(), batches.glow.size(), sf::Triangles, sf::BlendAdd);
    }
    if (!batches.tint.empty()) {
        target.draw(batches.tint.data(), batches.tint.size(), sf::Triangles);
    }
}

void Light::save(StateWriter& out) const {
    saveCommon(out);
    out.field("light");
    out.u8(colour.r);
    out.u8(colour.g);
    out.u8(colour.b);
    out.u8(colour.a);
    out.i32(tintOf);
    out.i32(cellX);
    out.i32(cellY);
    out.i32(falloff);
}

std::unique_ptr<Light> Light::load(StateReader& in) {
    auto light = std::make_unique<Light>(sf::Color::Black, 0, 0, 0);
    light->loadCommon(in);
    light->colour.r = in.u8();
    light->colour.g = in.u8();
    light->colour.b = in.u8();
    light->colour.a = in.u8();
    light->tintOf = in.within(0, 4);
    light->cellX = in.within(0, tuning::boardCells - 1);
    light->cellY = in.within(0, tuning::boardCells - 1);
    light->falloff = in.i32();
    return light;
}
