#include "game/Powerup.h"

#include "game/Player.h"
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
    default:
        return std::make_unique<LargeBulletPowerup>();
    }
}

SpeedPowerup::SpeedPowerup() : remaining(tuning::powerupDuration) {}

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
    if (--remaining <= 0) {
        active = false;
    }
}

std::optional<float> SpeedPowerup::timeLeft() const {
    return static_cast<float>(remaining) / tuning::powerupDuration;
}

RapidFirePowerup::RapidFirePowerup() : remaining(tuning::powerupDuration) {}

void RapidFirePowerup::apply() {
    player->autoFire = true;
}

void RapidFirePowerup::remove() {
    // A held key must be pressed again once the effect is over.
    player->autoFire = false;
    player->fireHeld = false;
}

void RapidFirePowerup::tick() {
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
