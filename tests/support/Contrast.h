#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>

namespace testing_support {

// The contrast ratio of two opaque colours as the eye compares them: the
// relative luminances of their sRGB values, (lighter + 0.05) / (darker + 0.05).
double contrastRatio(sf::Color a, sf::Color b);

// How a text drawn in `fill` reads in a rendered picture, measured on its
// pixels inside `area`: its ink is every pixel of the fill colour, and its
// ground every pixel two steps from the nearest ink (past the smoothed
// fringe, one step wide): the background, or the text's own outline or
// shadow, whatever the text is read against.
struct TextContrast {
    int inkPixels = 0;
    int groundPixels = 0;
    // The ground's median colour by lightness, and its contrast with the fill.
    sf::Color ground;
    double ratio = 0;
    // Rows of the area that hold ink: the text's height on screen.
    int inkRows = 0;
};
TextContrast measureTextContrast(const sf::Image& image, sf::IntRect area, sf::Color fill);

} // namespace testing_support
