#pragma once

#include <SFML/Graphics/Color.hpp>
#include <array>

// Hue in degrees, saturation and lightness in percent; an opaque colour.
sf::Color hslToColor(double hue, double saturation, double lightness);

// The colour of each player, indexed by player number 1 to 4 (entry 0 unused).
extern const std::array<sf::Color, 5> playerColours;
