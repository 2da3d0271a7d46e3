// Background pictures of the smallest sizes still fill the screen.

#include "app/Background.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

// Draws wholly red pictures of one to three pixels a side into a target cleared to black, so that
// a gap shows as a wrong colour. Each size is checked after three scrolls in a row, as an offset
// that moves with every tick could open a gap that the first frame does not have.
TEST(Background, PicturesOfOnePixelFillTheTarget) {
    struct Case {
        unsigned width, height;
    };
    const Case cases[] = {{1, 1}, {1, 3}, {2, 1}, {3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        sf::Image picture;
        picture.create(c.width, c.height, sf::Color::Red);
        sf::Texture texture;
        ASSERT_TRUE(texture.loadFromImage(picture));
        BackgroundScene background(texture);
        sf::RenderTexture target;
        ASSERT_TRUE(target.create(320, 200));
        for (int tick = 0; tick < 3; ++tick) {
            background.scroll();
            target.clear(sf::Color::Black);
            background.draw(target);
            target.display();
            const sf::Image shown = target.getTexture().copyToImage();
            // The corners, the centre and a point just inside: a picture scaled or shifted
            // slightly short would leave black at an edge.
            for (const sf::Vector2u probe :
                 {sf::Vector2u(0, 0), sf::Vector2u(319, 0), sf::Vector2u(160, 100),
                  sf::Vector2u(0, 199), sf::Vector2u(319, 199), sf::Vector2u(1, 1)}) {
                ASSERT_EQ(shown.getPixel(probe.x, probe.y), sf::Color::Red)
                    << "at " << probe.x << ", " << probe.y << " after " << tick + 1 << " ticks";
            }
        }
    }
}
