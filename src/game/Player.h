#pragma once

#include "game/GameObject.h"
#include "game/Light.h"
#include "game/Powerup.h"
#include "game/TankInput.h"

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Vector2.hpp>
#include <array>
#include <memory>
#include <optional>

// Colour names by player number 1..4, as the result banner shows them.
extern const std::array<const char*, 5> playerColourNames;

// What a tank shows it carries: the powerup's type and, for an effect that
// runs out, the share of its time left (1 down to 0).
struct CarriedPowerup {
    int type;
    std::optional<float> timeLeft;
};

// One tank, steered by its seat's input.
class Player : public GameObject {
public:
    // A tank for player `number` (1..4) at the centre of `cell`, heading
    // `angle` degrees. The caller sets `scene`.
    Player(sf::Vector2i cell, int number, double angle = 0.0);
    // A preview tank: black, at (30, 30), heading 90, number 0, no keys. It is
    // only drawn; whoever shows it sets its number, colour, position and heading.
    Player();
    ~Player() override;

    void update() override;
    void draw(sf::RenderTarget& target) override;
    // The glow of an effect and the layers join the batch, the layers drawn
    // from one texture; the tank's light goes first, on its own.
    void drawBatched(sf::RenderTarget& target, SpriteBatch& batch) override;
    void save(StateWriter& out) const override;
    static std::unique_ptr<Player> load(StateReader& in);

    // Gives this tank `newPowerup` and applies it. A previous effect is
    // dropped without being removed.
    void equipPowerup(std::unique_ptr<Powerup> newPowerup);
    // The effect this tank carries, while it is on the board; else empty.
    std::optional<CarriedPowerup> carried() const;

    float speed = tuning::tankSpeed;
    float turnSpeed = tuning::tankTurnSpeed;
    float bulletSpeed = tuning::tankBulletSpeed;
    // How far the turret is pushed back by the last shot.
    float recoil = 0.0f;
    // Drawn in; follows from the number and the palette, so it is no part
    // of the round's state.
    sf::Color colour;
    // The seat's input for the coming update; its fire press is used up by it.
    TankInput input;
    bool forwardHeld = false;
    bool backHeld = false;
    bool leftHeld = false;
    bool rightHeld = false;
    // The trigger: set by a press, cleared by a release and by a shot
    // without rapid fire, so that the key has to be pressed again.
    bool fireHeld = false;
    int number;
    int lastPowerupType = 0;
    double x;
    double y;
    double angle;
    std::unique_ptr<Powerup> powerup;
    int cooldown = tuning::startCooldown;
    bool autoFire = false;
    bool largeShots = false;
    // The tank's own light: created on its first update, never listed.
    std::unique_ptr<Light> light;

private:
    // The player's number, centred on (centreX, centreY), when marks are on.
    void drawMark(sf::RenderTarget& target, float centreX, float centreY) const;
    // One tick with the keys as they are held now.
    void updateHeld();
    void drive();
    void fire(sf::Vector2i cell);
    // True when an armed bullet destroyed the tank this tick.
    bool hitByBullet(sf::Vector2i cell);
    void pickUpPowerup();
};
