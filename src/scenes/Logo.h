#pragma once

#include <SFML/Graphics/RenderTarget.hpp>

// The title pictures are 1280 x 720 with the logotype centred on this point.
inline const sf::Vector2f logoOrigin(640, 360);

// Draws the logo centred at `position`: its glow added to what lies beneath,
// then the lettering over it.
void drawLogo(sf::RenderTarget& target, sf::Vector2f position, float scale);
