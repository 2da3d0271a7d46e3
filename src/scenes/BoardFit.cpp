#include "scenes/BoardFit.h"

#include "game/Tuning.h"

#include <algorithm>
#include <cmath>

namespace {

// The board's black frame lies outside its square.
constexpr float boardFrame = 4.0f;
// Left free on each side of the filled board, as a share of the window's
// shorter side: room for the frame's shadow and for the eye.
constexpr float fillMargin = 0.04f;

} // namespace

BoardFit::BoardFit(sf::Vector2u windowSize, bool fill) : factor(1.0f) {
    if (!fill || windowSize.x == 0 || windowSize.y == 0) {
        return;
    }
    const float shorter = static_cast<float>(std::min(windowSize.x, windowSize.y));
    const float extent = static_cast<float>(tuning::boardSize) + 2 * boardFrame;
    factor = shorter * (1 - 2 * fillMargin) / extent;
}

unsigned BoardFit::textSize(unsigned classicSize) const {
    return static_cast<unsigned>(std::lround(static_cast<float>(classicSize) * factor));
}
