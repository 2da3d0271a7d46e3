#pragma once

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <vector>

// The scrolling pattern behind every scene once the assets are loaded.
class BackgroundScene {
public:
    explicit BackgroundScene(const sf::Texture& texture);

    // One tick of scrolling: 0.6 px to the right, wrapping every tile.
    void scroll();
    void draw(sf::RenderTarget& target);

    // Top-left corners of the tiles that cover a target of the given size.
    std::vector<sf::Vector2f> tilePositions(sf::Vector2u targetSize) const;

    sf::Sprite sprite;
    int tileSize = 0;
    float scrollOffset = 1.0f;
};
