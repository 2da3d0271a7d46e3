#pragma once

#include <SFML/Graphics/Color.hpp>

namespace testsupport {

// How a colour looks under a full loss of one kind of cone, simulated on
// linear sRGB with the matrices of Machado, Oliveira and Fernandes (2009).
enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };

struct Lab {
    double l, a, b;
};

// CIE L*a*b* (D65) of an sRGB colour as seen with `vision`.
Lab seenAs(sf::Color colour, Vision vision);
// The CIEDE2000 colour difference.
double deltaE2000(const Lab& first, const Lab& second);

} // namespace testsupport
