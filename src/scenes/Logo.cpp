/*
 * Draws two title pictures through one helper, each about its own centre and at the same position
 * and scale, so the glow and the lettering stay aligned at any size.
 */
#include "scenes/Logo.h"

#include "assets/Resources.h"

#include <SFML/Graphics/Sprite.hpp>

void drawLogo(sf::RenderTarget& target, sf::Vector2f position, float scale) {
    const auto draw = [&](const char* key, const sf::BlendMode& blend) {
        const sf::Texture& picture = Resources::getTexture(key);
        sf::Sprite logo(picture);
        logo.setOrigin(logoOrigin(picture));
        logo.setPosition(position);
        logo.setScale(scale, scale);
        target.draw(logo, blend);
    };
    draw("title-screen/text-blur", sf::BlendAdd);
    draw("title-screen/text", sf::BlendAlpha);
}
