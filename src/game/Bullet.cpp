#include "game/Bullet.h"
#include "app/Random.h"

#include "assets/Resources.h"
#include "game/Board.h"
#include "game/Round.h"

#include <SFML/Graphics/Sprite.hpp>
#include <cmath>
#include <cstdlib>

namespace {

void drawCentred(sf::RenderTarget& target, const char* textureKey, float scale, double x,
                 double y) {
    const sf::Texture& texture = Resources::getTexture(textureKey);
    sf::Sprite sprite(texture);
    sprite.setOrigin(texture.getSize().x / 2.0f, texture.getSize().y / 2.0f);
    sprite.setScale(scale, scale);
    sprite.setPosition(static_cast<float>(x), static_cast<float>(y));
    target.draw(sprite);
}

} // namespace

Bullet::Bullet(double x, double y, double angle, float speed)
    : GameObject(ObjectKind::Bullet), x(x), y(y), lifetime(tuning::bulletLifetime),
      armTime(tuning::bulletArmTime) {
    // -1.0, -0.8, ..., +0.8 degrees, worked out in float.
    const float spread = static_cast<float>(nextRandom() % 10) / 5.0f - 1.0f;
    const double heading = toRadians(angle + spread);
    vx = std::cos(heading) * speed;
    vy = std::sin(heading) * speed;
    bounds = {0.0f, 0.0f, tuning::bulletBoxSize, tuning::bulletBoxSize};
}

void Bullet::update() {
    if (armTime >= 0) {
        --armTime;
    }
    x += vx;
    y += vy;
    const WallHit hit = bulletWallHit(bounds, scene->wallGrid(), x, y);
    // The board edge counts as reached when the centre is within half the box.
    const int edge = static_cast<int>(bounds.height / 2.0f);
    const int far = tuning::boardSize - edge;

    if (x <= edge || x >= far || hit == WallHit::Vertical) {
        ++bouncesX;
        vx = -vx;
        if (bouncesX == 2) {
            // Still in the wall after last tick's reversal: keep going and
            // step sideways out of it instead.
            vx = -vx;
            vy = -vy;
            y += vx;
            x += vy;
        }
    } else {
        bouncesX = 0;
    }

    if (y <= edge || y >= far || hit == WallHit::Horizontal) {
        ++bouncesY;
        vy = -vy;
        if (bouncesY == 2) {
            vx = -vx;
            vy = -vy;
            y += 2.0 * vx;
            x += 2.0 * vy;
        }
    } else {
        bouncesY = 0;
    }

    if (--lifetime <= 0) {
        markDead();
    }
}

void Bullet::draw(sf::RenderTarget& target) {
    drawCentred(target, "bullet/basic", tuning::bulletSpriteScale, x, y);
}

LargeBullet::LargeBullet(double x, double y, double angle, float speed)
    : Bullet(x, y, angle, speed), fuse(tuning::largeBulletFuse) {
    bounds.width = tuning::largeBulletBoxSize;
    bounds.height = tuning::largeBulletBoxSize;
    armTime = tuning::largeBulletArmTime;
}

void LargeBullet::update() {
    Bullet::update();
    --fuse;
    if (fuse < tuning::fuseTickingBelow && fuse % 2 == 0) {
        scene->playSound("tank/bullet");
        scene->playSound("tank/bullet");
    }
    if (fuse == 0) {
        burst();
    }
}

void LargeBullet::burst() {
    scene->startShake(tuning::burstShakeMagnitude, tuning::burstShakeFrames);
    for (int i = 0; i < tuning::fragmentCount; ++i) {
        auto fragment =
            std::make_unique<Bullet>(x, y, i * tuning::fragmentAngleStep, tuning::fragmentSpeed);
        fragment->lifetime =
            nextRandom() % tuning::fragmentLifetimeRange + tuning::fragmentLifetimeBase;
        addObject(std::move(fragment));
    }
    markDead();
}

void LargeBullet::draw(sf::RenderTarget& target) {
    drawCentred(target, "bullet/big", tuning::largeBulletSpriteScale, x, y);
}
