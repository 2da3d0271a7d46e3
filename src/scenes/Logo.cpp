#include "scenes/Logo.h"

#include "assets/Resources.h"

#include <SFML/Graphics/Sprite.hpp>

void drawLogo(sf::RenderTarget& target, sf::Vector2f position, float scale) {
    sf::Sprite logo;
    logo.setOrigin(logoOrigin);
    logo.setPosition(position);
    logo.setScale(scale, scale);
    logo.setTexture(Resources::getTexture("title-screen/text-blur"));
    target.draw(logo, sf::BlendAdd);
    logo.setTexture(Resources::getTexture("title-screen/text"));
    target.draw(logo);
}
