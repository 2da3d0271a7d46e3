#pragma once

#include "app/Controllers.h"

#include <SFML/Window/Keyboard.hpp>
#include <array>
#include <cstdint>
#include <optional>

// What a tank can be told to do; keys, controllers and the computer all
// drive a tank through these.
enum class TankControl { Left = 0, Right = 1, Forward = 2, Back = 3, Fire = 4 };
constexpr int tankControlCount = 5;

// One seat's input for one tick: the controls held as the tick begins, and
// whether fire was pressed since the last tick (a tap pressed and released
// between two ticks still fires once). A round is stepped by these alone.
struct TankInput {
    std::uint8_t held = 0;
    bool firePressed = false;

    bool holds(TankControl control) const { return (held >> static_cast<int>(control)) & 1u; }
    void setHeld(TankControl control, bool down) {
        const auto bit = static_cast<std::uint8_t>(1u << static_cast<int>(control));
        held = static_cast<std::uint8_t>(down ? held | bit : held & ~bit);
    }
    bool operator==(const TankInput& other) const {
        return held == other.held && firePressed == other.firePressed;
    }
    bool operator!=(const TankInput& other) const { return !(*this == other); }
};

// Every seat's input for one tick, by player number - 1.
using SeatInputs = std::array<TankInput, 4>;

// Where a control comes from. Each source holds a control on its own: a
// control is released once no source holds it.
enum class InputSource { Keyboard = 0, Gamepad = 1, Computer = 2 };

// Gathers one seat's presses and releases from all its sources between two
// ticks into the input of the next tick.
class ControlHolds {
public:
    void press(TankControl control, InputSource source);
    void release(TankControl control, InputSource source);
    // The input for the tick about to be played; starts the next gathering.
    TankInput take();
    // What take() would give now, leaving the gathering as it is.
    TankInput peek() const;
    // Lets go of everything, as when the seat changes hands.
    void clear() { *this = ControlHolds(); }

private:
    // The sources holding each control, one bit per InputSource.
    std::array<unsigned, tankControlCount> heldBy{};
    bool firePressed = false;
};

// The five keys of one player.
struct KeyLayout {
    sf::Keyboard::Key left;  // turn anticlockwise on screen
    sf::Keyboard::Key right; // turn clockwise
    sf::Keyboard::Key forward;
    sf::Keyboard::Key back;
    sf::Keyboard::Key fire;
};

// Key layouts by player number 1..4 as the game ships them (WASD for the
// first player); entry 0 (a preview tank) has no keys.
extern const std::array<KeyLayout, 5> keyLayouts;
// Player `number`'s keys as bound now (entry 0 of keyLayouts for 0).
KeyLayout boundKeyLayout(int number);
// The control a key of `layout` stands for.
std::optional<TankControl> controlOf(const KeyLayout& layout, sf::Keyboard::Key key);
// The tank control a controller input stands for, if any.
std::optional<TankControl> tankControlFor(PadInput input);
