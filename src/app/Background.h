#pragma once

#include "app/SpriteBatch.h"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

// The scrolling pattern behind every scene once the assets are loaded.
class BackgroundScene {
public:
    // The texture is set to repeat: a pattern of many tiles (a tiny texture)
    // is drawn as one sprite, so it costs no more than the shipped one.
    explicit BackgroundScene(sf::Texture& texture);

    // One tick of scrolling: 0.6 px to the right, wrapping every tile.
    void scroll();
    void draw(sf::RenderTarget& target);

    // The tiles that cover a target: the first one's top left corner (one
    // tile left of the scroll position) and how many columns and rows follow.
    struct Coverage {
        sf::Vector2f origin;
        int columns = 0;
        int rows = 0;
    };
    Coverage coverage(sf::Vector2u targetSize) const;
    // Whether those tiles are drawn one by one (in one draw, the picture
    // exactly that of a sprite per tile) rather than as one sprite over
    // the repeated texture, which a tiny pattern of very many tiles needs.
    static bool laysTilesOneByOne(const Coverage& tiles);

    sf::Sprite sprite;
    // Holds the tiles of one frame, its room kept from frame to frame.
    SpriteBatch tileBatch;
    int tileSize = 0;
    float scrollOffset = 1.0f;
};
