#pragma once

#include "app/Controllers.h"

#include <array>
#include <cmath>

namespace testsupport {

// Controllers as a test scripts them: plug one in, lean its stick, press its
// buttons, pull it out. Axis values are returned exactly as set, garbage
// included.
class ScriptedControllers : public ControllerSource {
public:
    struct Device {
        bool connected = false;
        unsigned buttons = 12;
        std::array<bool, sf::Joystick::ButtonCount> pressed{};
        std::array<bool, sf::Joystick::AxisCount> present{true,  true,  false, false,
                                                          false, false, true,  true};
        std::array<float, sf::Joystick::AxisCount> axes{};
    };

    Device& operator[](unsigned index) { return devices[index]; }

    bool isConnected(unsigned index) const override {
        return index < devices.size() && devices[index].connected;
    }
    unsigned buttonCount(unsigned index) const override { return devices[index].buttons; }
    bool isButtonPressed(unsigned index, unsigned button) const override {
        return button < sf::Joystick::ButtonCount && devices[index].pressed[button];
    }
    bool hasAxis(unsigned index, sf::Joystick::Axis axis) const override {
        return devices[index].present[axis];
    }
    float axisPosition(unsigned index, sf::Joystick::Axis axis) const override {
        return devices[index].axes[axis];
    }

private:
    std::array<Device, sf::Joystick::Count> devices;
};

} // namespace testsupport
