/*
 * Turns hue, saturation and lightness into RGB bytes and keeps two palettes, one computed that way
 * and one written out. playerColour picks between them by the flag in app at each call, so a
 * changed option shows at the next lookup. It indexes without a check: the number must be 0 to 4.
 */
#include "app/Colours.h"

#include "app/AppState.h"

namespace {

// t counts in full turns; a caller shifts it by at most a third, so one wrap brings it back into
// range.
double hueChannel(double p, double q, double t) {
    if (t < 0) {
        t += 1;
    }
    if (t > 1) {
        t -= 1;
    }
    if (6 * t < 1) {
        return p + (q - p) * 6 * t;
    }
    if (2 * t < 1) {
        return q;
    }
    if (3 * t < 2) {
        return p + (q - p) * (2.0 / 3.0 - t) * 6;
    }
    return p;
}

sf::Uint8 channelByte(double value) {
    return static_cast<sf::Uint8>(static_cast<int>(value * 255));
}

} // namespace

sf::Color hslToColor(double hue, double saturation, double lightness) {
    const double h = hue / 360;
    const double s = saturation / 100;
    const double l = lightness / 100;
    if (s <= 1e-14) {
        const sf::Uint8 v = channelByte(l);
        return sf::Color(v, v, v, 255);
    }
    // p and q pass through single precision; together with truncating the
    // channels this gives the player colours their exact values.
    const double q = static_cast<float>(l < 0.5 ? l * (1 + s) : l + s - l * s);
    const double p = static_cast<float>(2 * l - q);
    return sf::Color(channelByte(hueChannel(p, q, h + 1.0 / 3.0)), channelByte(hueChannel(p, q, h)),
                     channelByte(hueChannel(p, q, h - 1.0 / 3.0)), 255);
}

// Hue 5 gives q 0.865 and p 0.235: red takes q (220), green lies between (73), blue takes p (59).
const std::array<sf::Color, 5> playerColours = {
    sf::Color::Black,        hslToColor(5, 70, 55),   hslToColor(95, 70, 55),
    hslToColor(185, 70, 55), hslToColor(275, 70, 55),
};

const std::array<sf::Color, 5> safePlayerColours = {
    sf::Color::Black,         sf::Color(209, 12, 18),  sf::Color(30, 255, 24),
    sf::Color(159, 164, 215), sf::Color(136, 51, 208),
};

sf::Color playerColour(int number) {
    return app.safeColours ? safePlayerColours[number] : playerColours[number];
}
