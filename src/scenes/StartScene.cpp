/*
 * Paints the scene as one dark grey rectangle.
 */
#include "scenes/StartScene.h"

#include <SFML/Graphics/RectangleShape.hpp>

void StartScene::draw(sf::RenderTarget& target) {
    // Measured anew each draw, so no size is stored.
    sf::RectangleShape backdrop(sf::Vector2f(target.getSize()));
    backdrop.setFillColor(sf::Color(20, 20, 20));
    target.draw(backdrop);
}
