/*
 * Runs a bullet's life in a round: construction sets position, velocity and hit box, update hands
 * the flight to advanceBullet and marks the bullet dead once its lifetime ends. A large bullet
 * also burns a fuse and ends as a ring of basic bullets added to the round. Saving writes a kind
 * flag, then the common fields and the motion, then a large bullet's fuse; load reads in that same
 * order, so both sides must change together.
 */
#include "game/Bullet.h"

#include "app/SpriteBatch.h"
#include "assets/Resources.h"
#include "game/Board.h"
#include "game/Round.h"
#include "game/StateCoding.h"

#include <SFML/Graphics/Sprite.hpp>
#include <cmath>
#include <cstdlib>

namespace {

// The origin counts in unscaled texture pixels, so half the texture size keeps the centre on (x,
// y) at any scale.
sf::Sprite centredSprite(const char* textureKey, float scale, double x, double y) {
    const sf::Texture& texture = Resources::getTexture(textureKey);
    sf::Sprite sprite(texture);
    sprite.setOrigin(texture.getSize().x / 2.0f, texture.getSize().y / 2.0f);
    sprite.setScale(scale, scale);
    sprite.setPosition(static_cast<float>(x), static_cast<float>(y));
    return sprite;
}

} // namespace

Bullet::Bullet(double x, double y, double angle, float speed, int spreadDraw)
    : GameObject(ObjectKind::Bullet),
      BulletMotion{x, y, 0.0, 0.0, 0, 0, tuning::bulletLifetime, tuning::bulletArmTime} {
    // -1.0, -0.8, ..., +0.8 degrees, worked out in float.
    const float spread = static_cast<float>(spreadDraw % 10) / 5.0f - 1.0f;
    // A draw of 7 gives 7 / 5 - 1 = 0.4 degrees of spread.
    const sf::Vector2<double> velocity = bulletVelocity(angle, spread, speed);
    vx = velocity.x;
    vy = velocity.y;
    // The box sits on the bullet from the start: tanks test it before the
    // bullet's first update moves it.
    bounds = {static_cast<float>(x - tuning::bulletBoxSize / 2.0),
              static_cast<float>(y - tuning::bulletBoxSize / 2.0), tuning::bulletBoxSize,
              tuning::bulletBoxSize};
}

Bullet::Bullet(Unloaded) : GameObject(ObjectKind::Bullet), BulletMotion{} {}

void Bullet::update() {
    if (!advanceBullet(*this, bounds, scene->wallGrid())) {
        markDead();
    }
}

// drawBatched is virtual, so a large bullet drawn alone shows its own picture without overriding
// draw.
void Bullet::draw(sf::RenderTarget& target) {
    SpriteBatch alone;
    drawBatched(target, alone);
    alone.flush(target);
}

void Bullet::drawBatched(sf::RenderTarget& target, SpriteBatch& batch) {
    batch.add(target, centredSprite("bullet/basic", tuning::bulletSpriteScale, x, y));
}

LargeBullet::LargeBullet(double x, double y, double angle, float speed, int spreadDraw)
    : Bullet(x, y, angle, speed, spreadDraw), fuse(tuning::largeBulletFuse) {
    // Replaces the basic box set by the base constructor; advanceBullet also derives the distance
    // kept from the board edge from it.
    bounds = {static_cast<float>(x - tuning::largeBulletBoxSize / 2.0),
              static_cast<float>(y - tuning::largeBulletBoxSize / 2.0), tuning::largeBulletBoxSize,
              tuning::largeBulletBoxSize};
    armTime = tuning::largeBulletArmTime;
}

LargeBullet::LargeBullet(Unloaded unloaded) : Bullet(unloaded), fuse(0) {}

void LargeBullet::update() {
    Bullet::update();
    --fuse;
    if (fuse < tuning::fuseTickingBelow && fuse % 2 == 0) {
        scene->playSound("tank/bullet");
        scene->playSound("tank/bullet");
    }
    // The fuse was lowered before this test, so one set to 1 bursts in this update, at the
    // position Bullet::update has just reached.
    if (fuse == 0) {
        burst();
    }
}

void LargeBullet::burst() {
    scene->startShake(tuning::burstShakeMagnitude, tuning::burstShakeFrames);
    for (int i = 0; i < tuning::fragmentCount; ++i) {
        auto fragment = std::make_unique<Bullet>(x, y, i * tuning::fragmentAngleStep,
                                                 tuning::fragmentSpeed, scene->drawRandom());
        // Replaces the constructor's lifetime. Each fragment takes two draws, spread first, then
        // lifetime; changing that order changes what later draws are used for.
        fragment->lifetime =
            scene->drawRandom() % tuning::fragmentLifetimeRange + tuning::fragmentLifetimeBase;
        addObject(std::move(fragment));
    }
    markDead();
}

void LargeBullet::drawBatched(sf::RenderTarget& target, SpriteBatch& batch) {
    batch.add(target, centredSprite("bullet/big", tuning::largeBulletSpriteScale, x, y));
}

namespace {

// x, y, vx, vy, then the bounces on each axis, the lifetime and the arming.
static_assert(sizeof(BulletMotion) == 4 * sizeof(double) + 4 * sizeof(std::int32_t),
              "a bullet's flight is written as it lies in memory");

// The size check above leaves no room for padding: 4 * 8 + 4 * 4 = 48 bytes. An added field that
// changes the size stops the build.
void saveMotion(StateWriter& out, const BulletMotion& motion) {
    out.field("bullet.motion");
    out.plain(motion);
}

} // namespace

void Bullet::save(StateWriter& out) const {
    out.boolean(false);
    saveCommon(out);
    saveMotion(out, *this);
}

void LargeBullet::save(StateWriter& out) const {
    out.boolean(true);
    saveCommon(out);
    saveMotion(out, *this);
    out.field("bullet.fuse");
    out.i32(fuse);
}

// The flag picks the class before anything else is read, which is what makes the later cast to
// LargeBullet valid.
std::unique_ptr<Bullet> Bullet::load(StateReader& in) {
    const bool large = in.boolean();
    std::unique_ptr<Bullet> bullet =
        large ? std::make_unique<LargeBullet>(Unloaded{}) : std::make_unique<Bullet>(Unloaded{});
    bullet->loadCommon(in);
    in.plain(static_cast<BulletMotion&>(*bullet));
    if (large) {
        static_cast<LargeBullet&>(*bullet).fuse = in.i32();
    }
    return bullet;
}
