#pragma once

#include "app/Controllers.h"
#include "game/GameObject.h"
#include "game/Light.h"
#include "game/Powerup.h"

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Vector2.hpp>
#include <array>
#include <memory>
#include <optional>

// The five keys of one player.
struct KeyLayout {
    sf::Keyboard::Key left;  // turn anticlockwise on screen
    sf::Keyboard::Key right; // turn clockwise
    sf::Keyboard::Key forward;
    sf::Keyboard::Key back;
    sf::Keyboard::Key fire;
};

// What a tank can be told to do; keys, controllers and the computer all
// drive a tank through these.
enum class TankControl { Left = 0, Right = 1, Forward = 2, Back = 3, Fire = 4 };
constexpr int tankControlCount = 5;

// Where a control comes from. Each source holds a control on its own: a
// control is released once no source holds it.
enum class InputSource { Keyboard = 0, Gamepad = 1, Computer = 2 };

// The tank control a controller input stands for, if any.
std::optional<TankControl> tankControlFor(PadInput input);

// Key layouts by player number 1..4 as the game ships them (WASD for the
// first player); entry 0 (a preview tank) has no keys.
extern const std::array<KeyLayout, 5> keyLayouts;
// Player `number`'s keys as bound now (entry 0 of keyLayouts for 0).
KeyLayout boundKeyLayout(int number);
// Colour names by player number 1..4, as the result banner shows them.
extern const std::array<const char*, 5> playerColourNames;

// What a tank shows it carries: the powerup's type and, for an effect that
// runs out, the share of its time left (1 down to 0).
struct CarriedPowerup {
    int type;
    std::optional<float> timeLeft;
};

// One tank, steered by its player's keys.
class Player : public GameObject {
public:
    // A tank for player `number` (1..4) at the centre of `cell` with a random
    // heading (one rand() draw). The caller sets `scene`.
    Player(sf::Vector2i cell, int number);
    // A preview tank: black, at (30, 30), heading 90, number 0, no keys. It is
    // only drawn; whoever shows it sets its number, colour, position and heading.
    Player();
    ~Player() override;

    void update() override;
    void draw(sf::RenderTarget& target) override;
    // The glow of an effect and the layers join the batch, the layers drawn
    // from one texture; the tank's light goes first, on its own.
    void drawBatched(sf::RenderTarget& target, SpriteBatch& batch) override;
    // The keys of the tank's layout press and release its controls.
    void keyPressed(sf::Keyboard::Key key) override;
    void keyReleased(sf::Keyboard::Key key) override;
    void controlPressed(TankControl control, InputSource source);
    void controlReleased(TankControl control, InputSource source);
    // The control a key of this tank's layout stands for.
    std::optional<TankControl> controlOf(sf::Keyboard::Key key) const;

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
    sf::Color colour;
    KeyLayout keys;
    bool forwardHeld = false;
    bool backHeld = false;
    bool leftHeld = false;
    bool rightHeld = false;
    bool fireHeld = false;
    // A fire press the tank's update has not seen yet. A press and its
    // release can both arrive before the next update (a quick tap, or a
    // backlog of events after a stall): the update then acts as if the key
    // were still down, once.
    bool firePressPending = false;
    // Driven by the computer: people's keys and controllers leave it alone.
    bool computerDriven = false;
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
    bool& heldFlag(TankControl control);
    // The sources holding each control, one bit per InputSource.
    std::array<unsigned, tankControlCount> heldBy{};
};
