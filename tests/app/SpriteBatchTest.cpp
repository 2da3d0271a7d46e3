#include "app/SpriteBatch.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <vector>

namespace {

constexpr unsigned targetSize = 400;

// A picture with a different colour in every texel and a transparent
// corner, so that any texel picked instead of another shows.
sf::Image pattern(unsigned width, unsigned height, int seed) {
    sf::Image image;
    image.create(width, height);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const auto channel = [&](unsigned a, unsigned b) {
                return static_cast<sf::Uint8>((a * 37 + b * 11 + seed * 53) % 256);
            };
            image.setPixel(x, y,
                           sf::Color(channel(x, y), channel(y, x + 1), channel(x + y, 3),
                                     x + y < 3 ? 0 : 255 - (x * y) % 128));
        }
    }
    return image;
}

// Draws `sprites` into `target` one call each, or through one batch, under
// `view` (the target's default view when none is given).
sf::Image render(sf::RenderTexture& target, const std::vector<sf::Sprite>& sprites, bool batched,
                 std::optional<sf::View> view = std::nullopt) {
    target.setView(view.value_or(target.getDefaultView()));
    target.clear(sf::Color(20, 30, 40));
    SpriteBatch batch;
    for (const sf::Sprite& sprite : sprites) {
        if (batched) {
            batch.add(target, sprite);
        } else {
            target.draw(sprite);
        }
    }
    batch.flush(target);
    target.display();
    return target.getTexture().copyToImage();
}

int differingPixels(const sf::Image& a, const sf::Image& b) {
    int differing = 0;
    for (unsigned y = 0; y < targetSize; ++y) {
        for (unsigned x = 0; x < targetSize; ++x) {
            differing += a.getPixel(x, y) != b.getPixel(x, y);
        }
    }
    return differing;
}

} // namespace

// Sprites of three textures (one smooth) in runs of varying length, turned,
// scaled, flipped, cut to part of their picture, tinted, overlapping, at
// fractional positions: the batch draws exactly the pixels of drawing them
// one by one.
TEST(SpriteBatch, GivesThePixelsOfDrawingEachSpriteAlone) {
    sf::Texture textures[3];
    ASSERT_TRUE(textures[0].loadFromImage(pattern(16, 16, 1)));
    ASSERT_TRUE(textures[1].loadFromImage(pattern(56, 44, 2)));
    ASSERT_TRUE(textures[2].loadFromImage(pattern(26, 26, 3)));
    textures[2].setSmooth(true);
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(targetSize, targetSize));

    std::mt19937 random(5);
    const auto between = [&random](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    std::vector<sf::Sprite> sprites;
    int texture = 0;
    for (int i = 0; i < 600; ++i) {
        if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
            texture = (texture + 1) % 3;
        }
        sf::Sprite sprite(textures[texture]);
        const sf::Vector2u size = textures[texture].getSize();
        switch (i % 4) {
        case 1: // part of the picture
            sprite.setTextureRect(
                {1, 2, static_cast<int>(size.x) - 3, static_cast<int>(size.y) / 2});
            break;
        case 2: // flipped across
            sprite.setTextureRect(
                {static_cast<int>(size.x), 0, -static_cast<int>(size.x), static_cast<int>(size.y)});
            break;
        default:
            break;
        }
        const sf::FloatRect local = sprite.getLocalBounds();
        sprite.setOrigin(0.4f * local.width, local.height / 2);
        const float scale = between(0.3f, 2.5f);
        sprite.setScale(scale, i % 7 == 0 ? -scale : scale);
        sprite.setRotation(i % 3 == 0 ? 0.0f : between(0, 360));
        sprite.setPosition(between(-10, targetSize + 10), between(-10, targetSize + 10));
        sprite.setColor(i % 5 == 0 ? sf::Color(200, 60, 90, 180) : sf::Color::White);
        sprites.push_back(sprite);
    }

    const sf::Image alone = render(target, sprites, false);
    EXPECT_EQ(differingPixels(alone, render(target, sprites, true)), 0);
    // Under a view that scales and moves by fractions of a pixel.
    sf::View view = target.getDefaultView();
    view.zoom(0.73f);
    view.move(3.3f, -1.7f);
    const sf::Image zoomed = render(target, sprites, false, view);
    EXPECT_EQ(differingPixels(zoomed, render(target, sprites, true, view)), 0);
    EXPECT_GT(differingPixels(alone, zoomed), 10000) << "the view changed the picture";
}

// A run ends where another texture comes: what was drawn later stays on top.
TEST(SpriteBatch, KeepsTheOrderAcrossTextures) {
    sf::Image plain;
    plain.create(8, 8, sf::Color::White);
    sf::Texture first;
    sf::Texture second;
    ASSERT_TRUE(first.loadFromImage(plain));
    ASSERT_TRUE(second.loadFromImage(plain));
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(20, 20));
    target.clear();
    SpriteBatch batch;
    const sf::Color colours[] = {sf::Color::Red, sf::Color::Green, sf::Color::Blue};
    for (int i = 0; i < 3; ++i) {
        sf::Sprite sprite(i == 1 ? second : first);
        sprite.setPosition(static_cast<float>(2 * i), 0);
        sprite.setColor(colours[i]);
        batch.add(target, sprite);
    }
    batch.flush(target);
    target.display();
    const sf::Image image = target.getTexture().copyToImage();
    EXPECT_EQ(image.getPixel(1, 4), sf::Color::Red);
    EXPECT_EQ(image.getPixel(3, 4), sf::Color::Green);
    EXPECT_EQ(image.getPixel(5, 4), sf::Color::Blue);
    EXPECT_EQ(image.getPixel(9, 4), sf::Color::Blue);
    EXPECT_EQ(image.getPixel(12, 4), sf::Color::Black) << "nothing past the last sprite";
}
