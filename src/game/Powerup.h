#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <memory>
#include <optional>

class Player;
class StateReader;
class StateWriter;

// The three kinds of powerup, by the type number a drop draws.
enum PowerupType { SpeedType = 0, RapidFireType = 1, LargeBulletType = 2 };

// Beam and tank-glow colour of a powerup type; white for anything else.
sf::Color powerupColour(int type);

// An effect carried by a tank. The tank owns it, applies it when equipping it,
// ticks it every update and removes it once it is no longer active.
class Powerup {
public:
    explicit Powerup(int type, int remaining = 0) : type(type), remaining(remaining) {}
    virtual ~Powerup() = default;
    Powerup(const Powerup&) = delete;
    Powerup& operator=(const Powerup&) = delete;

    virtual void apply() = 0;
    // Undoes exactly what apply() did.
    virtual void remove() = 0;
    virtual void draw(sf::RenderTarget&) {}
    virtual void tick() {}
    // The share of the effect's time still left, 1 at the pick-up down to 0;
    // empty for an effect that lasts until it is used.
    virtual std::optional<float> timeLeft() const { return std::nullopt; }

    void save(StateWriter& out) const;
    // An effect as saved; applied already (the tank's saved fields carry
    // it), so apply() is not called. The caller sets `player`.
    static std::unique_ptr<Powerup> load(StateReader& in);

    const int type;
    // Ticks the effect still runs, for effects that run out.
    int remaining;
    bool active = true;
    Player* player = nullptr;
};

// The effect of a picked-up powerup of `type`.
std::unique_ptr<Powerup> makePowerup(int type);

// Faster driving, turning and bullets for a while.
class SpeedPowerup : public Powerup {
public:
    SpeedPowerup();
    void apply() override;
    void remove() override;
    void tick() override;
    std::optional<float> timeLeft() const override;
};

// Holding fire keeps firing, faster than the normal cooldown allows.
class RapidFirePowerup : public Powerup {
public:
    RapidFirePowerup();
    void apply() override;
    void remove() override;
    void tick() override;
    std::optional<float> timeLeft() const override;
};

// The next shot is a large bullet; pressing fire uses the effect up, even if
// the gun is not ready.
class LargeBulletPowerup : public Powerup {
public:
    LargeBulletPowerup() : Powerup(LargeBulletType) {}
    void apply() override;
    void remove() override;
    void tick() override;
};
