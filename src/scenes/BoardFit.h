#pragma once

#include <SFML/System/Vector2.hpp>

// How large the round is drawn in a window of a given size: Classic keeps
// the board at its own size (one board unit a window pixel) whatever the
// window; Fill screen makes it as large as fits the window's shorter side
// with a margin around it, in full screen and windowed alike.
class BoardFit {
public:
    BoardFit(sf::Vector2u windowSize, bool fill);

    // Window pixels per board unit.
    float scale() const { return factor; }
    // A character size of the round's texts, grown with the board so that
    // text drawn in window pixels keeps its size beside the board and stays
    // sharp (the glyphs are made at that size, never stretched).
    unsigned textSize(unsigned classicSize) const;

private:
    float factor;
};
