// How the shipped pictures look once the game has drawn them: each is drawn
// into a render texture with the placement, tint and blending its screen
// uses, and the pixels a player would look at are probed.

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

const sf::Color board(229, 229, 229);
const sf::Color menuPanel(30, 30, 30);
// The beam and glow colour of each powerup type.
const sf::Color powerupColours[3] = {sf::Color(0, 255, 255), sf::Color(255, 0, 255),
                                     sf::Color(255, 0, 0)};
const sf::Color playerColours[4] = {sf::Color(220, 73, 59), sf::Color(126, 220, 59),
                                    sf::Color(59, 207, 220), sf::Color(153, 59, 220)};

class AssetLook : public ::testing::Test {
protected:
    const sf::Texture& texture(const std::string& key) {
        auto found = textures.find(key);
        if (found == textures.end()) {
            found = textures.emplace(key, sf::Texture()).first;
            EXPECT_TRUE(
                found->second.loadFromFile(BRAKMOOR_SOURCE_DIR "/res/texture/" + key + ".png"))
                << key;
        }
        return found->second;
    }

    sf::Image finish(sf::RenderTexture& target) {
        target.display();
        return target.getTexture().copyToImage();
    }

    // The game's tank at (x, y): the powered glow four times under the body
    // when `glow` is given, then the body and turret layers.
    void drawTank(sf::RenderTarget& target, float x, float y, float angle, sf::Color colour,
                  const sf::Color* glow) {
        auto draw = [&](const std::string& key, float dy, sf::Color tint) {
            sf::Sprite sprite(texture(key));
            const sf::FloatRect local = sprite.getLocalBounds();
            sprite.setOrigin(0.8f * local.width / 2, local.height / 2);
            sprite.setScale(0.7f, 0.7f);
            sprite.setRotation(angle);
            sprite.setPosition(x, y + dy);
            sprite.setColor(tint);
            target.draw(sprite);
        };
        if (glow != nullptr) {
            for (const float dy : {2.0f, 0.0f, -2.0f, -4.0f}) {
                draw("tank0/powered", dy, *glow);
            }
        }
        draw("tank0/layer0", 0, colour);
        draw("tank0/layer0", -1, colour);
        for (int layer = 1; layer <= 3; ++layer) {
            draw("tank0/layer" + std::to_string(layer), -1.0f - layer, colour);
        }
        for (int layer = 4; layer <= 6; ++layer) {
            draw("tank0/layer" + std::to_string(layer), -layer * 1.0f, colour);
        }
    }

    std::map<std::string, sf::Texture> textures;
};

// A pixel plainly of `colour` (whose channels are 0 or 255) on the light
// board: its full channels stay bright while its empty ones drop well below
// the board's grey. A grey shadow or a pale wash does not count.
bool plainly(sf::Color pixel, sf::Color colour) {
    const sf::Uint8 channels[3] = {pixel.r, pixel.g, pixel.b};
    const sf::Uint8 wanted[3] = {colour.r, colour.g, colour.b};
    for (int i = 0; i < 3; ++i) {
        if (wanted[i] == 255 ? channels[i] < 190 : channels[i] > 150) {
            return false;
        }
    }
    return true;
}

TEST_F(AssetLook, CarriedPowerupGlowsPlainlyRoundEveryTank) {
    // At game scale the glow must show as a band of the powerup's colour
    // round the whole tank, whatever the tank's own colour and heading.
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(120, 120));
    for (int type = 0; type < 3; ++type) {
        for (int player = 0; player < 4; ++player) {
            for (const float angle : {0.0f, 35.0f, 90.0f, 210.0f}) {
                SCOPED_TRACE("powerup " + std::to_string(type) + ", player " +
                             std::to_string(player + 1) + ", heading " +
                             std::to_string(static_cast<int>(angle)));
                target.clear(board);
                drawTank(target, 60, 60, angle, playerColours[player], nullptr);
                const sf::Image bare = finish(target);
                target.clear(board);
                drawTank(target, 60, 60, angle, playerColours[player], &powerupColours[type]);
                const sf::Image powered = finish(target);

                // Glow pixels beside the tank, and how far out they reach
                // along each side of the picture.
                int glowing = 0;
                int left = 120, right = -1, top = 120, bottom = -1;
                for (unsigned y = 0; y < 120; ++y) {
                    for (unsigned x = 0; x < 120; ++x) {
                        if (bare.getPixel(x, y) == board &&
                            plainly(powered.getPixel(x, y), powerupColours[type])) {
                            ++glowing;
                            left = std::min(left, static_cast<int>(x));
                            right = std::max(right, static_cast<int>(x));
                            top = std::min(top, static_cast<int>(y));
                            bottom = std::max(bottom, static_cast<int>(y));
                        }
                    }
                }
                // A band of about 3 px round a tank some 130 px round.
                EXPECT_GE(glowing, 350);
                // On every side, at least 4 px beyond the tank's own pixels.
                int tankLeft = 120, tankRight = -1, tankTop = 120, tankBottom = -1;
                for (unsigned y = 0; y < 120; ++y) {
                    for (unsigned x = 0; x < 120; ++x) {
                        if (bare.getPixel(x, y) != board) {
                            tankLeft = std::min(tankLeft, static_cast<int>(x));
                            tankRight = std::max(tankRight, static_cast<int>(x));
                            tankTop = std::min(tankTop, static_cast<int>(y));
                            tankBottom = std::max(tankBottom, static_cast<int>(y));
                        }
                    }
                }
                EXPECT_LE(left, tankLeft - 4);
                EXPECT_GE(right, tankRight + 4);
                EXPECT_LE(top, tankTop - 4);
                EXPECT_GE(bottom, tankBottom + 4);
            }
        }
    }
}

TEST_F(AssetLook, DroppedPowerupShowsItsColourAroundTheToken) {
    // The icon's five layers stacked 1 px apart about (30, 30), turned as a
    // lying powerup turns. Its colour must show well beyond the token's rim
    // (radius 21), where the faint beam alone does not.
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(100, 100));
    for (int type = 0; type < 3; ++type) {
        for (const float age : {0.0f, 17.0f, 40.0f}) {
            SCOPED_TRACE("powerup " + std::to_string(type) + " at " +
                         std::to_string(static_cast<int>(age)) + " degrees");
            target.clear(board);
            for (int layer = 0; layer < 5; ++layer) {
                sf::Sprite sprite(texture("power/power" + std::to_string(type) + "/layer" +
                                          std::to_string(layer)));
                sprite.setOrigin(30, 30);
                sprite.setRotation(age);
                sprite.setPosition(50, 50.0f - layer);
                target.draw(sprite);
            }
            const sf::Image image = finish(target);
            int ring = 0;
            int coloured = 0;
            for (unsigned y = 0; y < 100; ++y) {
                for (unsigned x = 0; x < 100; ++x) {
                    const float dx = x + 0.5f - 50;
                    const float dy = y + 0.5f - 48;
                    const float r = std::sqrt(dx * dx + dy * dy);
                    if (r >= 23.0f && r < 26.0f) {
                        ++ring;
                        coloured += plainly(image.getPixel(x, y), powerupColours[type]) ? 1 : 0;
                    }
                    // Nothing is drawn outside the icon's 60 x 60 square.
                    if (std::abs(dx) > 31 || std::abs(dy) > 33) {
                        EXPECT_EQ(image.getPixel(x, y), board);
                    }
                }
            }
            // Most of a ring 2 to 5 px outside the token's rim.
            EXPECT_GE(coloured, ring * 6 / 10);
        }
    }
}

TEST_F(AssetLook, LogoGlowIsLightRightAtTheOutlineOverTheDarkPanel) {
    // The glow is added onto the dark cover and the menu's dark panel. Next
    // to the logo's outline it must be bright and near white (light, not a
    // brown stain), and it must fade out within a few dozen pixels.
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(1280, 720));
    // Each picture about its centre, at the window's centre, as the title does.
    const auto centred = [this](const char* key) {
        sf::Sprite picture(texture(key));
        picture.setOrigin(sf::Vector2f(picture.getTexture()->getSize()) / 2.0f);
        picture.setPosition(640, 360);
        return picture;
    };
    target.clear(menuPanel);
    target.draw(centred("title-screen/text-blur"), sf::BlendAdd);
    const sf::Image glow = finish(target);
    target.clear(sf::Color::Transparent);
    target.draw(centred("title-screen/text"), sf::BlendNone);
    const sf::Image logo = finish(target);

    // The pixels within a square of `reach` of a visible logo pixel: a
    // running count along the rows, then along the columns.
    auto near = [&](int reach) {
        const int w = 1280, h = 720;
        std::vector<int> rows(w * h, 0), out(w * h, 0);
        for (int y = 0; y < h; ++y) {
            std::vector<int> sum(w + 1, 0);
            for (int x = 0; x < w; ++x) {
                sum[x + 1] = sum[x] + (logo.getPixel(x, y).a > 40 ? 1 : 0);
            }
            for (int x = 0; x < w; ++x) {
                rows[y * w + x] = sum[std::min(w, x + reach + 1)] - sum[std::max(0, x - reach)];
            }
        }
        for (int x = 0; x < w; ++x) {
            std::vector<int> sum(h + 1, 0);
            for (int y = 0; y < h; ++y) {
                sum[y + 1] = sum[y] + (rows[y * w + x] > 0 ? 1 : 0);
            }
            for (int y = 0; y < h; ++y) {
                out[y * w + x] = sum[std::min(h, y + reach + 1)] - sum[std::max(0, y - reach)];
            }
        }
        return out;
    };
    const std::vector<int> within3 = near(3);
    const std::vector<int> within40 = near(40);
    int edge = 0;
    int lightEdge = 0;
    int far = 0;
    int litFar = 0;
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 1280; ++x) {
            if (logo.getPixel(x, y).a > 40) {
                continue; // under the logo itself
            }
            const sf::Color c = glow.getPixel(x, y);
            const int brightest = std::max({c.r, c.g, c.b});
            const int dimmest = std::min({c.r, c.g, c.b});
            if (within3[y * 1280 + x] > 0) {
                ++edge;
                lightEdge += dimmest >= 100 && dimmest * 100 >= brightest * 65 ? 1 : 0;
            } else if (within40[y * 1280 + x] == 0) {
                ++far;
                litFar += brightest > menuPanel.r + 12 ? 1 : 0;
            }
        }
    }
    ASSERT_GT(edge, 1000);
    EXPECT_GE(lightEdge, edge * 9 / 10);
    EXPECT_EQ(litFar, 0) << "of " << far << " pixels well away from the logo";
}

TEST_F(AssetLook, GamepadReadsLikeTheKeyPicturesAtTheirScale) {
    // Meant to be drawn like the key pictures: scale 0.3 in the join
    // screen's view zoomed by 0.5 (0.6 on screen), with its origin at the
    // pad's centre (200, 130).
    EXPECT_EQ(texture("key/gamepad").getSize(), sf::Vector2u(400, 260));

    // The solid parts (not the soft drop shadow) of a picture.
    struct Box {
        int left = 1000, right = -1, top = 1000, bottom = -1;
        double width() const { return right - left + 1; }
        double height() const { return bottom - top + 1; }
    };
    auto solid = [&](const std::string& key) {
        const sf::Image image = texture(key).copyToImage();
        Box b;
        for (unsigned y = 0; y < image.getSize().y; ++y) {
            for (unsigned x = 0; x < image.getSize().x; ++x) {
                if (image.getPixel(x, y).a > 100) {
                    b.left = std::min(b.left, static_cast<int>(x));
                    b.right = std::max(b.right, static_cast<int>(x));
                    b.top = std::min(b.top, static_cast<int>(y));
                    b.bottom = std::max(b.bottom, static_cast<int>(y));
                }
            }
        }
        return b;
    };
    const Box pad = solid("key/gamepad");
    const Box keys = solid("key/wasd");
    ASSERT_GE(pad.right, 0);
    EXPECT_NEAR((pad.left + pad.right + 1) / 2.0, 200, 2);
    EXPECT_NEAR((pad.top + pad.bottom + 1) / 2.0, 130, 2);
    // About as wide as the WASD group.
    EXPECT_GT(pad.width() / keys.width(), 0.8);
    EXPECT_LT(pad.width() / keys.width(), 1.25);

    // Drawn at its scale (nearest texel, as the game draws), its dark pad,
    // buttons and sticks still cover a clear share of it.
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(400, 400));
    target.clear(sf::Color(230, 230, 230));
    sf::Sprite sprite(texture("key/gamepad"));
    sprite.setOrigin(200, 130);
    sprite.setScale(0.6f, 0.6f);
    sprite.setPosition(200, 200);
    target.draw(sprite);
    const sf::Image image = finish(target);
    int dark = 0;
    for (unsigned y = 0; y < 400; ++y) {
        for (unsigned x = 0; x < 400; ++x) {
            const sf::Color c = image.getPixel(x, y);
            dark += c.r < 100 && c.g < 100 && c.b < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 0.08 * pad.width() * pad.height() * 0.36);
}

} // namespace
