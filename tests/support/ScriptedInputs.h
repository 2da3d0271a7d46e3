#pragma once

#include "game/TankInput.h"

#include <cstdint>

namespace testsupport {

// Inputs for every seat the way people give them: each seat holds its keys
// for a while (a twelfth of the ticks change them), drives a lot and fires
// now and then. The same sequence for the same seed.
class ScriptedInputs {
public:
    explicit ScriptedInputs(std::uint64_t seed) : state(seed * 2654435761u + 1) {}

    SeatInputs next() {
        for (TankInput& input : held) {
            input.firePressed = false;
            const std::uint64_t roll = step();
            if (roll % 12 != 0) {
                continue;
            }
            const bool wasFiring = input.holds(TankControl::Fire);
            input.held = static_cast<std::uint8_t>((roll >> 8) & 0x0f);
            const bool fire = (roll >> 16) % 3 == 0;
            input.setHeld(TankControl::Fire, fire);
            input.firePressed = fire && !wasFiring;
        }
        return held;
    }

private:
    std::uint64_t step() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    std::uint64_t state;
    SeatInputs held{};
};

} // namespace testsupport
