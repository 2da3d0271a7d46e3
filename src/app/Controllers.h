#pragma once

#include "app/Bindings.h"

#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <array>
#include <bitset>
#include <optional>
#include <vector>

// What a game controller can say, whatever its make: directions from its
// left stick or D-pad, and a few face buttons.
enum class PadInput {
    Left,
    Right,
    Up,
    Down,
    Fire,      // bottom face button (0): fire, join, activate
    Back,      // right face button (1), Back (6), Start (7): like Escape
    AddCpu,    // left face button (2): the computer takes an empty slot
    RemoveCpu, // top face button (3): the last computer player leaves
};
constexpr int padInputCount = 8;

// Controller N (in order of connection, joystick index N - 1) belongs to
// player N.
constexpr unsigned controllerCount = 4;

// Where controllers are read from: SFML's joysticks in the game, a script in
// tests. Indices are joystick indices.
class ControllerSource {
public:
    virtual ~ControllerSource() = default;
    virtual bool isConnected(unsigned index) const = 0;
    virtual unsigned buttonCount(unsigned index) const = 0;
    virtual bool isButtonPressed(unsigned index, unsigned button) const = 0;
    virtual bool hasAxis(unsigned index, sf::Joystick::Axis axis) const = 0;
    // -100 to 100 when the device behaves.
    virtual float axisPosition(unsigned index, sf::Joystick::Axis axis) const = 0;
};

// The joysticks SFML sees (its window keeps their state up to date).
class SfmlControllers : public ControllerSource {
public:
    bool isConnected(unsigned index) const override;
    unsigned buttonCount(unsigned index) const override;
    bool isButtonPressed(unsigned index, unsigned button) const override;
    bool hasAxis(unsigned index, sf::Joystick::Axis axis) const override;
    float axisPosition(unsigned index, sf::Joystick::Axis axis) const override;
};

using PadState = std::bitset<padInputCount>;

// What controller `index` holds now; nothing when it is not connected.
// Sticks count past a dead zone; axes that report nonsense count as resting.
PadState readController(const ControllerSource& source, unsigned index);
// The same with the face buttons bound as `buttons` says (by PadRole).
PadState readController(const ControllerSource& source, unsigned index, const PadButtons& buttons);

// One change of a controller's input: `player` (1..4) pressed or let go of it.
struct PadChange {
    int player;
    PadInput input;
    bool pressed;
};

// Turns controller states into changes, one poll at a time: a controller
// that disappears lets go of everything it held.
class ControllerTracker {
public:
    std::vector<PadChange> poll(const ControllerSource& source);
    void reset() { held = {}; }

private:
    std::array<PadState, controllerCount> held{};
};

// The key a menu treats a controller input as, if any.
std::optional<sf::Keyboard::Key> menuKeyFor(PadInput input);
