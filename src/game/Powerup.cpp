/*
 * Creates the effects a tank can carry and carries them out by changing the tank's fields in apply
 * and changing them back in remove. An effect never ends itself: tick only clears active, and
 * Player::updateHeld then calls remove and destroys it. `player` must point to the tank before
 * apply, remove or tick is called.
 */
#include "game/Powerup.h"

#include "game/Player.h"
#include "game/StateCoding.h"
#include "game/Tuning.h"

sf::Color powerupColour(int type) {
    switch (type) {
    case SpeedType:
        return {0, 255, 255, 255};
    case RapidFireType:
        return {255, 0, 255, 255};
    case LargeBulletType:
        return {255, 0, 0, 255};
    default:
        return sf::Color::White;
    }
}

std::unique_ptr<Powerup> makePowerup(int type) {
    switch (type) {
    case SpeedType:
        return std::make_unique<SpeedPowerup>();
    case RapidFireType:
        return std::make_unique<RapidFirePowerup>();
    // Every number other than the first two types ends up here, not just LargeBulletType.
    default:
        return std::make_unique<LargeBulletPowerup>();
    }
}

SpeedPowerup::SpeedPowerup() : Powerup(SpeedType, tuning::powerupDuration) {}

void SpeedPowerup::apply() {
    player->speed += tuning::speedBoost;
    player->turnSpeed += tuning::turnSpeedBoost;
    player->bulletSpeed += tuning::bulletSpeedBoost;
}

void SpeedPowerup::remove() {
    player->speed -= tuning::speedBoost;
    player->turnSpeed -= tuning::turnSpeedBoost;
    player->bulletSpeed -= tuning::bulletSpeedBoost;
}

void SpeedPowerup::tick() {
    // A pick-up comes after the tick step of its update, so counting starts one update later. A
    // duration of 3 would read 2, 1, 0, and the third update still drives and fires with the
    // boost.
    if (--remaining <= 0) {
        active = false;
    }
}

std::optional<float> SpeedPowerup::timeLeft() const {
    // The cast keeps the fraction: 150 ticks left of 600 would give 0.25.
    return static_cast<float>(remaining) / tuning::powerupDuration;
}

RapidFirePowerup::RapidFirePowerup() : Powerup(RapidFireType, tuning::powerupDuration) {}

void RapidFirePowerup::apply() {
    player->autoFire = true;
}

void RapidFirePowerup::remove() {
    // A held key must be pressed again once the effect is over.
    player->autoFire = false;
    player->fireHeld = false;
}

void RapidFirePowerup::tick() {
    // updateHeld has just counted down when this runs. With a cap of 3, the ticks after a shot
    // would read 3, 2, 1, 0, giving a shot every fourth tick.
    if (player->cooldown > tuning::rapidFireCooldownCap) {
        player->cooldown = tuning::rapidFireCooldownCap;
    }
    if (--remaining <= 0) {
        active = false;
    }
}

std::optional<float> RapidFirePowerup::timeLeft() const {
    return static_cast<float>(remaining) / tuning::powerupDuration;
}

void LargeBulletPowerup::apply() {
    player->largeShots = true;
}

void LargeBulletPowerup::remove() {
    player->largeShots = false;
}

void LargeBulletPowerup::tick() {
    // This tick's shot (if the gun is ready) is still large; the effect is
    // removed right after it.
    if (player->fireHeld) {
        active = false;
    }
}

void Powerup::save(StateWriter& out) const {
    out.i32(type);
    out.i32(remaining);
    out.boolean(active);
}

std::unique_ptr<Powerup> Powerup::load(StateReader& in) {
    std::unique_ptr<Powerup> effect = makePowerup(in.within(0, tuning::powerupTypes - 1));
    // Replaces the full duration set by the constructor, so a timed effect goes on where it was
    // saved.
    effect->remaining = in.within(0, tuning::powerupDuration);
    effect->active = in.boolean();
    return effect;
}
