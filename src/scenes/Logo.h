#pragma once

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Texture.hpp>

// The title pictures hold only their visible part, centred on the logotype:
// each is drawn about its own centre.
inline sf::Vector2f logoOrigin(const sf::Texture& picture) {
    return sf::Vector2f(picture.getSize()) / 2.0f;
}

// Draws the logo centred at `position`: its glow added to what lies beneath,
// then the lettering over it.
void drawLogo(sf::RenderTarget& target, sf::Vector2f position, float scale);
