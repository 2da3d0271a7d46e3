/*
 * Seeds the generator, builds a scene, lets its tanks drive with held keys, then hands bullets and
 * lights to the scene through the tanks. The order of the random draws is part of the result:
 * adding or moving one changes the round that a seed gives.
 */
#include "support/BusyRound.h"

#include "app/Random.h"
#include "game/Bullet.h"
#include "game/Light.h"
#include "game/Player.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr int warmUpTicks = 40;
constexpr int muzzleFlashes = 12;
// Bullets start up to this far from the centre of their cell on each axis.
constexpr int bulletScatter = 20;

// The pointers are borrowed; the scene's simulation owns the tanks.
std::vector<Player*> tanksOf(GameScene& scene) {
    std::vector<Player*> tanks;
    for (const auto& object : scene.sim.objects) {
        if (object->kind == ObjectKind::Player) {
            tanks.push_back(static_cast<Player*>(object.get()));
        }
    }
    return tanks;
}

// A random cell at least two cells from every tank on both axes, so that no
// bullet starts on top of a tank.
sf::Vector2i cellAwayFromTanks(const std::vector<Player*>& tanks) {
    // Four tanks rule out at most 4 * 9 = 36 of the board's 100 cells, so there is a cell to find.
    while (true) {
        const sf::Vector2i cell(nextRandom() % tuning::boardCells,
                                nextRandom() % tuning::boardCells);
        bool clear = true;
        for (const Player* tank : tanks) {
            const sf::Vector2i at = cellOf(tank->x, tank->y);
            // Refuses the three by three block around a tank: for one in cell (4, 4), (5, 5) is
            // refused but (4, 6) passes, since two cells apart on one axis is enough.
            if (std::abs(at.x - cell.x) <= 1 && std::abs(at.y - cell.y) <= 1) {
                clear = false;
            }
        }
        if (clear) {
            return cell;
        }
    }
}

sf::Vector2i randomCell() {
    // Drawn in its own statement, so x takes the first random number and y the second.
    const int x = nextRandom() % tuning::boardCells;
    return {x, nextRandom() % tuning::boardCells};
}

} // namespace

std::unique_ptr<GameScene> makeBusyRound(int bullets, unsigned seed) {
    seedRandom(seed);
    auto scene = std::make_unique<GameScene>(true, true, true, true, "busy-round-over");
    const std::vector<Player*> tanks = tanksOf(*scene);
    // The keys are never released, which keeps the tanks turning after the warm-up: even numbers
    // left, odd ones right.
    for (Player* tank : tanks) {
        scene->keyPressed(boundKeyLayout(tank->number).forward);
        scene->keyPressed(tank->number % 2 == 0 ? boundKeyLayout(tank->number).left
                                                : boundKeyLayout(tank->number).right);
    }
    for (int tick = 0; tick < warmUpTicks; ++tick) {
        scene->update();
    }

    for (int i = 0; i < bullets; ++i) {
        Player* shooter = tanks[i % tanks.size()];
        const sf::Vector2i cell = cellAwayFromTanks(tanks);
        const sf::Vector2f centre = cellCentre(cell.x, cell.y);
        // The remainder by 41 runs from 0 to 40, so the offset runs from -20 to 20.
        const int dx = nextRandom() % (2 * bulletScatter + 1) - bulletScatter;
        const int dy = nextRandom() % (2 * bulletScatter + 1) - bulletScatter;
        const int heading = nextRandom() % 360;
        shooter->addObject(std::make_unique<Bullet>(centre.x + dx, centre.y + dy, heading,
                                                    tuning::tankBulletSpeed, nextRandom()));
    }
    for (int i = 0; i < busyRoundFlashes; ++i) {
        Player* source = tanks[i % tanks.size()];
        const sf::Vector2i cell = randomCell();
        // Indices 0 to 11 give muzzle flashes and 12 to 15 death flashes.
        if (i < muzzleFlashes) {
            source->addObject(std::make_unique<Light>(tuning::muzzleFlashColour, cell.x, cell.y,
                                                      tuning::muzzleFlashFalloff));
        } else {
            sf::Color flash = source->colour;
            // Alpha is the light's strength, so a death flash starts at full strength whatever the
            // tank's colour holds.
            flash.a = 255;
            source->addObject(
                std::make_unique<Light>(flash, cell.x, cell.y, tuning::deathFlashFalloff));
        }
    }
    return scene;
}
