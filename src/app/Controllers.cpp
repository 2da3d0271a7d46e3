/*
 * Reads controllers through a ControllerSource and turns their state into player input.
 * readController boils one device down to a PadState, using the player's button bindings;
 * ControllerTracker::poll compares that with the state held from the poll before and lists the
 * differences; menuKeyFor translates an input for menus. Since changes come from comparing two
 * polls, a press that starts and ends between them goes unseen.
 */
#include "app/Controllers.h"

#include "app/AppState.h"

#include <algorithm>
#include <cmath>

namespace {

// How far a stick must lean (of 100) before it counts: a resting stick drifts.
constexpr float deadZone = 35.0f;

// Back and Start are like Escape too, unless bound to something else.
constexpr unsigned extraBackButtons[] = {6, 7};

// A missing axis reads as centred, and so does a value that is not finite: an infinite one would
// otherwise pass the dead zone test and count as a constant lean.
float axis(const ControllerSource& source, unsigned index, sf::Joystick::Axis which) {
    if (!source.hasAxis(index, which)) {
        return 0.0f;
    }
    const float value = source.axisPosition(index, which);
    return std::isfinite(value) ? value : 0.0f;
}

// The button number comes from the bindings and may be higher than this controller has; the count
// is tested first, and such a button reads as not pressed.
bool button(const ControllerSource& source, unsigned index, unsigned which) {
    return which < source.buttonCount(index) && source.isButtonPressed(index, which);
}

} // namespace

bool SfmlControllers::isConnected(unsigned index) const {
    return sf::Joystick::isConnected(index);
}

unsigned SfmlControllers::buttonCount(unsigned index) const {
    return sf::Joystick::getButtonCount(index);
}

bool SfmlControllers::isButtonPressed(unsigned index, unsigned button) const {
    return sf::Joystick::isButtonPressed(index, button);
}

bool SfmlControllers::hasAxis(unsigned index, sf::Joystick::Axis axis) const {
    return sf::Joystick::hasAxis(index, axis);
}

float SfmlControllers::axisPosition(unsigned index, sf::Joystick::Axis axis) const {
    return sf::Joystick::getAxisPosition(index, axis);
}

// The bindings hold one entry for each of the four players, so a higher index takes the default
// buttons instead of reading past the array.
PadState readController(const ControllerSource& source, unsigned index) {
    return readController(source, index,
                          index < controllerCount ? app.bindings.pads[index] : defaultPadButtons());
}

PadState readController(const ControllerSource& source, unsigned index, const PadButtons& buttons) {
    const auto roleButton = [&buttons](PadRole role) { return buttons[static_cast<int>(role)]; };
    PadState state;
    if (!source.isConnected(index)) {
        return state;
    }
    // The stick's Y grows downwards; the D-pad's grows upwards.
    const float stickX = axis(source, index, sf::Joystick::X);
    const float stickY = axis(source, index, sf::Joystick::Y);
    const float padX = axis(source, index, sf::Joystick::PovX);
    const float padY = axis(source, index, sf::Joystick::PovY);
    // A lean of exactly 35 still counts as resting. Stick and D-pad are joined, so Left and Right
    // can both be set when the two point opposite ways.
    state[static_cast<int>(PadInput::Left)] = stickX < -deadZone || padX < -deadZone;
    state[static_cast<int>(PadInput::Right)] = stickX > deadZone || padX > deadZone;
    state[static_cast<int>(PadInput::Up)] = stickY < -deadZone || padY > deadZone;
    state[static_cast<int>(PadInput::Down)] = stickY > deadZone || padY < -deadZone;
    state[static_cast<int>(PadInput::Fire)] = button(source, index, roleButton(PadRole::Fire));
    bool back = button(source, index, roleButton(PadRole::Back));
    // With fire bound to 6, only 7 remains an extra Back button; without the search, each shot
    // would also act as Escape.
    for (unsigned which : extraBackButtons) {
        const bool boundElsewhere =
            std::find(buttons.begin(), buttons.end(), which) != buttons.end();
        back = back || (!boundElsewhere && button(source, index, which));
    }
    state[static_cast<int>(PadInput::Back)] = back;
    state[static_cast<int>(PadInput::AddCpu)] = button(source, index, roleButton(PadRole::AddCpu));
    state[static_cast<int>(PadInput::RemoveCpu)] =
        button(source, index, roleButton(PadRole::RemoveCpu));
    return state;
}

std::vector<PadChange> ControllerTracker::poll(const ControllerSource& source) {
    std::vector<PadChange> changes;
    for (unsigned index = 0; index < controllerCount; ++index) {
        const PadState now = readController(source, index);
        // The exclusive or leaves a bit set where the two states differ. A disconnected controller
        // reads as all clear, so what it held shows up here as releases.
        const PadState changed = now ^ held[index];
        // Releases first, so that a lean from one side to the other never
        // holds both for a moment.
        for (const bool pressed : {false, true}) {
            for (int input = 0; input < padInputCount; ++input) {
                // Going from Left to Right changes both bits: the first pass reports Left let go,
                // the second Right pressed.
                if (changed[input] && now[input] == pressed) {
                    changes.push_back(
                        {static_cast<int>(index) + 1, static_cast<PadInput>(input), pressed});
                }
            }
        }
        // Stored only after the comparison, as the starting point for the next poll.
        held[index] = now;
    }
    return changes;
}

std::optional<sf::Keyboard::Key> menuKeyFor(PadInput input) {
    switch (input) {
    case PadInput::Left:
        return sf::Keyboard::Left;
    case PadInput::Right:
        return sf::Keyboard::Right;
    case PadInput::Up:
        return sf::Keyboard::Up;
    case PadInput::Down:
        return sf::Keyboard::Down;
    case PadInput::Fire:
        return sf::Keyboard::Enter;
    case PadInput::Back:
        return sf::Keyboard::Escape;
    // These two have no menu key, so the caller gets nothing and must handle them itself.
    case PadInput::AddCpu:
    case PadInput::RemoveCpu:
        break;
    }
    return std::nullopt;
}
