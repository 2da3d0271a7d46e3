#pragma once

#include <SFML/Graphics/Color.hpp>
#include <array>

// Hue in degrees, saturation and lightness in percent; an opaque colour.
sf::Color hslToColor(double hue, double saturation, double lightness);

// The colour of each player, indexed by player number 1 to 4 (entry 0 unused).
extern const std::array<sf::Color, 5> playerColours;
// The same players in colours told apart under every common kind of colour
// blindness too: lightness as well as hue keeps each pair apart.
extern const std::array<sf::Color, 5> safePlayerColours;
// Player `number`'s colour in the palette chosen in the options.
sf::Color playerColour(int number);
