/*
 * Swaps a round's tanks and bullets for copies that issue one draw call per sprite.
 * drawSpritesOneByOne() puts each copy in the list slot of its source, so the objects keep their
 * order. A tank copy takes the power-up and light out of its source, which is then replaced.
 * Drawing runs from the bottom up, because later sprites cover earlier ones.
 */
#include "support/SpriteBySprite.h"

#include "assets/Resources.h"
#include "game/Board.h"
#include "game/Powerup.h"
#include "scenes/GameScene.h"

#include <SFML/Graphics/Sprite.hpp>
#include <cmath>
#include <string>

namespace {

// How the game has always stacked a tank: the powered glow four times, hull
// layers 0 (twice) to 3 and turret layers 4 to 6, each a pixel above the
// last, the turret lifted and pushed back by the recoil.
const double glowLifts[] = {-2.0, 0.0, 2.0, 4.0};
constexpr double layerStep = 1.0;
constexpr int lastHullLayer = 3;
constexpr int firstTurretLayer = 4;
constexpr int lastTurretLayer = 6;
constexpr double turretLift = 4.0;

std::string layerKey(int layer) {
    return "tank0/layer" + std::to_string(layer);
}

} // namespace

SpriteBySpriteTank::SpriteBySpriteTank(Player& tank) {
    number = tank.number;
    colour = tank.colour;
    x = tank.x;
    y = tank.y;
    angle = tank.angle;
    recoil = tank.recoil;
    lastPowerupType = tank.lastPowerupType;
    // Moved, not copied, so the source tank is left without its effect. The effect's link back to
    // its player must then follow to this copy, as the source is about to be replaced.
    powerup = std::move(tank.powerup);
    if (powerup) {
        powerup->player = this;
    }
    light = std::move(tank.light);
    bounds = tank.bounds;
    dead = tank.dead;
    scene = tank.scene;
}

void SpriteBySpriteTank::draw(sf::RenderTarget& target) {
    if (light) {
        light->draw(target);
    }
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    const auto prepare = [this](sf::Sprite& sprite) {
        const sf::FloatRect local = sprite.getLocalBounds();
        // The origin is in unscaled texture pixels and is the point that setPosition() places and
        // setRotation() turns about. A pivot factor of 1 would put it at mid-width.
        sprite.setOrigin(tuning::tankPivotFactor * local.width / 2.0f, local.height / 2.0f);
        sprite.setScale(tuning::tankSpriteScale, tuning::tankSpriteScale);
        sprite.setRotation(static_cast<float>(angle));
    };

    if (powerup) {
        sf::Sprite glow(Resources::getTexture("tank0/powered"));
        prepare(glow);
        glow.setColor(powerupColour(lastPowerupType));
        for (double lift : glowLifts) {
            // Screen y grows downwards, so a lift is subtracted: at y = 100 the glow lands on 102,
            // 100, 98 and 96.
            glow.setPosition(px, static_cast<float>(y - lift));
            target.draw(glow);
        }
    }

    // Later layers keep the first layer's texture rectangle.
    sf::Sprite body(Resources::getTexture(layerKey(0)));
    prepare(body);
    body.setColor(colour);
    body.setPosition(px, py);
    target.draw(body);
    body.setPosition(px, static_cast<float>(y - layerStep));
    target.draw(body);
    for (int layer = 1; layer <= lastHullLayer; ++layer) {
        body.setTexture(Resources::getTexture(layerKey(layer)));
        // The second drawing of layer 0 already took one step, hence the extra layerStep: at y =
        // 100 layers 1 to 3 land on 98, 97 and 96.
        body.setPosition(px, static_cast<float>(y - layerStep - layer * layerStep));
        target.draw(body);
    }

    const double heading = toRadians(angle);
    // Recoil pushes against the heading: at angle 0 a recoil of 3 moves the turret 3 pixels left.
    // Without recoil at y = 100, layers 4 to 6 land on 96, 95 and 94, so the lowest turret layer
    // is level with the top hull layer.
    const double turretX = x - recoil * std::cos(heading);
    const double turretY = y - recoil * std::sin(heading) - turretLift;
    sf::Sprite turret(Resources::getTexture(layerKey(firstTurretLayer)));
    prepare(turret);
    turret.setColor(colour);
    for (int layer = firstTurretLayer; layer <= lastTurretLayer; ++layer) {
        turret.setTexture(Resources::getTexture(layerKey(layer)));
        turret.setPosition(static_cast<float>(turretX),
                           static_cast<float>(turretY - (layer - firstTurretLayer) * layerStep));
        target.draw(turret);
    }

    if (powerup) {
        powerup->draw(target);
    }
}

SpriteBySpriteBullet::SpriteBySpriteBullet(const Bullet& bullet, bool large)
    : Bullet(bullet.x, bullet.y, 0.0, 0.0f, 0), large(large) {
    // Assigning through the base reference copies just the BulletMotion part; the members below
    // are copied one by one.
    static_cast<BulletMotion&>(*this) = bullet;
    bounds = bullet.bounds;
    dead = bullet.dead;
    scene = bullet.scene;
}

void SpriteBySpriteBullet::draw(sf::RenderTarget& target) {
    const sf::Texture& texture = Resources::getTexture(large ? "bullet/big" : "bullet/basic");
    const float scale = large ? tuning::largeBulletSpriteScale : tuning::bulletSpriteScale;
    sf::Sprite sprite(texture);
    // Centres the picture on the bullet's position; dividing by 2.0f keeps the half pixel of an
    // odd size, 15 giving 7.5.
    sprite.setOrigin(texture.getSize().x / 2.0f, texture.getSize().y / 2.0f);
    sprite.setScale(scale, scale);
    sprite.setPosition(static_cast<float>(x), static_cast<float>(y));
    target.draw(sprite);
}

void drawSpritesOneByOne(GameScene& round) {
    for (auto& object : round.sim.objects) {
        if (auto* tank = dynamic_cast<Player*>(object.get())) {
            object = std::make_unique<SpriteBySpriteTank>(*tank);
        } else if (auto* bullet = dynamic_cast<Bullet*>(object.get())) {
            // The type has to be read before the swap, since the copy is a plain Bullet and no
            // LargeBullet. For that reason, run this once per set of objects.
            const bool large = dynamic_cast<LargeBullet*>(bullet) != nullptr;
            object = std::make_unique<SpriteBySpriteBullet>(*bullet, large);
        }
    }
}
