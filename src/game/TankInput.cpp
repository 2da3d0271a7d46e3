/*
 * Turns key and controller input into the per-tick TankInput of a seat. controlOf and
 * tankControlFor translate a key or pad input into a TankControl, which press and release record
 * in ControlHolds under its source. Calling take() once per tick then yields the held controls and
 * any fire press since the previous call.
 */
#include "game/TankInput.h"

#include "app/AppState.h"

void ControlHolds::press(TankControl control, InputSource source) {
    // Keyboard is bit value 1 and Gamepad 2, so both holding a control gives 3; releasing the key
    // leaves 2 and the control stays held.
    heldBy[static_cast<int>(control)] |= 1u << static_cast<int>(source);
    if (control == TankControl::Fire) {
        // Release leaves this flag set, which lets a tap shorter than a tick survive until take().
        firePressed = true;
    }
}

void ControlHolds::release(TankControl control, InputSource source) {
    heldBy[static_cast<int>(control)] &= ~(1u << static_cast<int>(source));
}

TankInput ControlHolds::take() {
    // The copy must come before the reset, or the press would be lost. Held bits stay, so a
    // control kept down carries into the next tick without another press.
    const TankInput input = peek();
    firePressed = false;
    return input;
}

TankInput ControlHolds::peek() const {
    TankInput input;
    for (int control = 0; control < tankControlCount; ++control) {
        input.setHeld(static_cast<TankControl>(control), heldBy[control] != 0);
    }
    input.firePressed = firePressed;
    return input;
}

// Each row follows the member order of KeyLayout: left, right, forward, back, fire.
const std::array<KeyLayout, 5> keyLayouts = {{
    {sf::Keyboard::Unknown, sf::Keyboard::Unknown, sf::Keyboard::Unknown, sf::Keyboard::Unknown,
     sf::Keyboard::Unknown},
    {sf::Keyboard::A, sf::Keyboard::D, sf::Keyboard::W, sf::Keyboard::S, sf::Keyboard::Space},
    {sf::Keyboard::Left, sf::Keyboard::Right, sf::Keyboard::Up, sf::Keyboard::Down,
     sf::Keyboard::RControl},
    {sf::Keyboard::J, sf::Keyboard::L, sf::Keyboard::I, sf::Keyboard::K, sf::Keyboard::H},
    {sf::Keyboard::Numpad4, sf::Keyboard::Numpad6, sf::Keyboard::Numpad8, sf::Keyboard::Numpad5,
     sf::Keyboard::Numpad0},
}};

KeyLayout boundKeyLayout(int number) {
    // Any number outside 1 to 4 gets the keyless layout, which also keeps the index below within 0
    // to 3.
    if (number < 1 || number > 4) {
        return keyLayouts[0];
    }
    const PlayerKeys& keys = app.bindings.keys[number - 1];
    // The bindings must store their keys in KeyLayout's member order, as they are copied by
    // position.
    return {keys[0], keys[1], keys[2], keys[3], keys[4]};
}

std::optional<TankControl> controlOf(const KeyLayout& layout, sf::Keyboard::Key key) {
    // Tested in this order; a layout never names one key twice.
    if (key == layout.forward) {
        return TankControl::Forward;
    }
    if (key == layout.back) {
        return TankControl::Back;
    }
    if (key == layout.left) {
        return TankControl::Left;
    }
    if (key == layout.right) {
        return TankControl::Right;
    }
    if (key == layout.fire) {
        return TankControl::Fire;
    }
    return std::nullopt;
}

std::optional<TankControl> tankControlFor(PadInput input) {
    switch (input) {
    case PadInput::Left:
        return TankControl::Left;
    case PadInput::Right:
        return TankControl::Right;
    case PadInput::Up:
        return TankControl::Forward;
    case PadInput::Down:
        return TankControl::Back;
    case PadInput::Fire:
        return TankControl::Fire;
    // Listed by name instead of under a default, so that compilers can warn when a new PadInput is
    // left unhandled.
    case PadInput::Back:
    case PadInput::AddCpu:
    case PadInput::RemoveCpu:
        break;
    }
    return std::nullopt;
}
