// What a player must read, measured on rendered pixels at the window sizes
// players have: texts against what is behind them, the board's size in Fill
// screen, and the sign of a carried powerup.
#include "app/AppState.h"
#include "app/Colours.h"
#include "game/Match.h"
#include "game/Player.h"
#include "game/Powerup.h"
#include "scenes/BoardFit.h"
#include "scenes/HowToPlayScene.h"
#include "scenes/MatchOverScene.h"
#include "scenes/PowerupBadge.h"
#include "scenes/TankChooseMenuScene.h"
#include "support/Contrast.h"
#include "support/TestRound.h"

#include "support/FrontEndTestSupport.h"
#include "support/TestSupport.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using testing_support::contrastRatio;
using testing_support::measureTextContrast;
using testing_support::TextContrast;

namespace {

// The scrolling background's lightest grey: the screens are drawn over it.
const sf::Color backgroundGrey(236, 236, 236);
// Ordinary text must reach 4.5:1; large text (the bold font at 19 px and
// more on screen: character size 25 and up) 3:1.
constexpr double ordinaryText = 4.5;
constexpr double largeText = 3.0;

struct ScreenSize {
    unsigned width, height;
};
const ScreenSize screenSizes[] = {{1280, 720}, {1920, 1080}};

class Readability : public ::testing::Test {
protected:
    // The stand-in assets are written in a scratch working directory.
    testing_support::TempWorkingDir scratch;

    void SetUp() override {
        setUpFrontEnd();
        app.audio = false;
        app.fillBoard = false;
        app.uiScale = 1.0f;
    }
    void TearDown() override {
        clearInstalledScenes();
        app.fillBoard = false;
        app.uiScale = 1.0f;
    }

    // Draws `scene` over the background grey as the render pass does.
    sf::Image render(Scene& scene, ScreenSize size, const std::string& name) {
        EXPECT_TRUE(target.create(size.width, size.height));
        app.uiScale = static_cast<float>(size.width) / 1280.0f;
        target.clear(backgroundGrey);
        target.setView(target.getDefaultView());
        scene.draw(target);
        target.display();
        sf::Image image = target.getTexture().copyToImage();
        if (const char* shots = std::getenv("BRAKMOOR_SHOTS")) {
            image.saveToFile(std::string(shots) + "/" + name + "-" + std::to_string(size.width) +
                             ".png");
        }
        return image;
    }

    static sf::IntRect band(ScreenSize size, float from, float to) {
        return {0, static_cast<int>(size.height * from), static_cast<int>(size.width),
                static_cast<int>(size.height * (to - from))};
    }

    static void expectReadable(const TextContrast& measured, double needed,
                               const std::string& what) {
        EXPECT_GT(measured.inkPixels, 50) << what << ": no text found";
        EXPECT_GE(measured.ratio, needed) << what;
        // With the pictures kept, the figures too.
        if (std::getenv("BRAKMOOR_SHOTS")) {
            std::printf("%s: %.2f (%d ink)\n", what.c_str(), measured.ratio, measured.inkPixels);
        }
    }

    sf::RenderTexture target;
};

} // namespace

TEST(ContrastMeasure, RatiosOfKnownColoursAndOfDrawnText) {
    EXPECT_NEAR(contrastRatio(sf::Color::Black, sf::Color::White), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(sf::Color(119, 119, 119), sf::Color::White), 4.48, 0.01);
    EXPECT_NEAR(contrastRatio(playerColours[4], sf::Color::Black), 4.01, 0.01);

    // Grey text on a lighter grey is measured as such; the same text with a
    // black outline is measured against its outline.
    sf::Image image;
    image.create(40, 20, sf::Color(200, 200, 200));
    for (int x = 10; x < 30; ++x) {
        for (int y = 5; y < 15; ++y) {
            image.setPixel(x, y, sf::Color(150, 150, 150));
        }
    }
    TextContrast plain = measureTextContrast(image, {0, 0, 40, 20}, sf::Color(150, 150, 150));
    EXPECT_EQ(plain.inkPixels, 200);
    EXPECT_EQ(plain.inkRows, 10);
    EXPECT_NEAR(plain.ratio, contrastRatio(sf::Color(150, 150, 150), sf::Color(200, 200, 200)),
                1e-9);
    for (int x = 7; x < 33; ++x) {
        for (int y = 2; y < 18; ++y) {
            if (x < 10 || x >= 30 || y < 5 || y >= 15) {
                image.setPixel(x, y, sf::Color::Black);
            }
        }
    }
    TextContrast outlined = measureTextContrast(image, {0, 0, 40, 20}, sf::Color(150, 150, 150));
    EXPECT_NEAR(outlined.ratio, contrastRatio(sf::Color(150, 150, 150), sf::Color::Black), 1e-9);
}

// The end of a match over the background: Purple and Red (the least clear
// player colours) in the headline and the scores, and the hint, which grows
// with the window.
TEST_F(Readability, MatchOverTextsReadAtBothSizes) {
    auto match = std::make_shared<Match>(3);
    match->joined = {true, false, false, true};
    match->wins = {2, 0, 0, 3};
    int hintRows[2] = {};
    int index = 0;
    for (const ScreenSize size : screenSizes) {
        MatchOverScene scene(match);
        const sf::Image image = render(scene, size, "match-over");
        const std::string at = std::to_string(size.width) + " wide: ";
        expectReadable(measureTextContrast(image, band(size, 0.22f, 0.38f), playerColours[4]),
                       largeText, at + "headline in Purple");
        expectReadable(measureTextContrast(image, band(size, 0.42f, 0.62f), playerColours[4]),
                       largeText, at + "Purple's score");
        expectReadable(measureTextContrast(image, band(size, 0.42f, 0.62f), playerColours[1]),
                       largeText, at + "Red's score");
        const TextContrast hint =
            measureTextContrast(image, band(size, 0.85f, 1.0f), sf::Color(200, 200, 200));
        expectReadable(hint, ordinaryText, at + "hint");
        hintRows[index++] = hint.inkRows;
    }
    EXPECT_GE(hintRows[1], hintRows[0] * 1.3) << "the hint grows with the window";
}

// The join screen's hint line, which names the key of the page on how to
// play, over the background.
TEST_F(Readability, JoinScreenHintReads) {
    for (const ScreenSize size : screenSizes) {
        app.uiScale = static_cast<float>(size.width) / 1280.0f;
        TankChooseMenuScene scene("quick-play-transition", "Quick Play", 0);
        for (int tick = 0; tick < 60; ++tick) {
            scene.update();
        }
        const sf::Image image = render(scene, size, "join");
        const TextContrast hint =
            measureTextContrast(image, band(size, 0.05f, 0.2f), sf::Color(60, 60, 60));
        expectReadable(hint, ordinaryText, std::to_string(size.width) + " wide: join hint");
        EXPECT_GE(hint.inkRows, 16 * app.uiScale) << size.width;
    }
}

// The status line on the bottom bar, while the bar fills red under it.
TEST_F(Readability, StatusLineReadsOnTheFillingBar) {
    for (const ScreenSize size : screenSizes) {
        app.uiScale = static_cast<float>(size.width) / 1280.0f;
        TankChooseMenuScene scene("quick-play-transition", "Quick Play", 0);
        scene.joined = {true, true, false, false};
        // Two thirds of the way: the red reaches past the text's middle.
        for (int tick = 0; tick < scene.countdownLength * 2 / 3 + 20; ++tick) {
            scene.update();
        }
        ASSERT_FALSE(scene.startingGame.holds());
        const sf::Image image = render(scene, size, "join-starting");
        expectReadable(measureTextContrast(image, band(size, 0.9f, 1.0f), sf::Color::White),
                       ordinaryText, std::to_string(size.width) + " wide: status line");
    }
}

// The page on how to play: headings, the players' names in their colours
// and the body text, at both sizes.
TEST_F(Readability, HowToPlayPageReads) {
    for (const ScreenSize size : screenSizes) {
        HowToPlayScene page;
        const sf::Image image = render(page, size, "how-to-play");
        const sf::IntRect all(0, 0, int(size.width), int(size.height));
        const std::string at = std::to_string(size.width) + " wide: ";
        expectReadable(measureTextContrast(image, all, sf::Color(255, 214, 90)), ordinaryText,
                       at + "headings");
        expectReadable(measureTextContrast(image, all, sf::Color(235, 235, 235)), ordinaryText,
                       at + "body");
        // The grey of the column names and the hint is also a shade of the
        // white text's fringe: measured on their own rows.
        expectReadable(
            measureTextContrast(image, band(size, 0.155f, 0.2f), sf::Color(190, 190, 190)),
            ordinaryText, at + "column names");
        expectReadable(
            measureTextContrast(image, band(size, 0.93f, 1.0f), sf::Color(190, 190, 190)),
            ordinaryText, at + "hint");
        for (int number = 1; number <= 4; ++number) {
            expectReadable(
                measureTextContrast(image, band(size, 0.15f, 0.42f), playerColours[number]),
                largeText, at + playerColourNames[number]);
        }
    }
}

TEST(HowToPlayKeys, NamesOfThePlayersKeys) {
    EXPECT_EQ(keyName(keyLayouts[1].left), "A");
    EXPECT_EQ(keyName(keyLayouts[1].fire), "Space");
    EXPECT_EQ(keyName(keyLayouts[2].fire), "Right Ctrl");
    EXPECT_EQ(keyName(keyLayouts[2].left), "Left");
    EXPECT_EQ(keyName(keyLayouts[4].forward), "Numpad 8");
    EXPECT_EQ(keyName(sf::Keyboard::Num3), "3");
    // Every key of every layout has a name of its own.
    for (int number = 1; number <= 4; ++number) {
        const KeyLayout& k = keyLayouts[number];
        for (sf::Keyboard::Key key : {k.left, k.right, k.forward, k.back, k.fire}) {
            EXPECT_NE(keyName(key), "?") << "player " << number << " key " << key;
        }
    }
}

// Fill screen: the largest board that fits the window's shorter side with a
// margin, windowed and full screen; Classic keeps the board's own size.
TEST(BoardFitScale, ClassicKeepsTheBoardFillScreenFitsTheWindow) {
    struct Case {
        sf::Vector2u window;
        bool fill;
        float boardPixels; // the 600-unit board on screen
    };
    const Case cases[] = {
        {{1280, 720}, false, 600},    {{1920, 1080}, false, 600},   {{1280, 720}, true, 653.7f},
        {{1920, 1080}, true, 980.5f}, {{1080, 1920}, true, 980.5f}, {{3840, 2160}, true, 1961.1f},
    };
    for (const Case& c : cases) {
        const BoardFit fit(c.window, c.fill);
        EXPECT_NEAR(600 * fit.scale(), c.boardPixels, 0.1f) << c.window.x << "x" << c.window.y;
        // The board and its frame stay inside the window with room to spare.
        EXPECT_LT(608 * fit.scale(), std::min(c.window.x, c.window.y) * 0.95f);
    }
    EXPECT_EQ(BoardFit({1920, 1080}, true).textSize(48), 78u);
    EXPECT_EQ(BoardFit({1920, 1080}, false).textSize(48), 48u);
}

// The round drawn in Fill screen at 1920 x 1080: the board's black frame
// spans the fitted size around the window's centre; Classic stays 600 px.
TEST_F(Readability, FillScreenDrawsTheRoundLarger) {
    const ScreenSize size{1920, 1080};
    for (const bool fill : {false, true}) {
        app.fillBoard = fill;
        testsupport::TestRound round;
        const sf::Image image = render(round, size, fill ? "round-fill" : "round-classic");
        // The frame's outer edges along a row and a column near the middle.
        const auto dark = [&](unsigned x, unsigned y) { return image.getPixel(x, y).r < 40; };
        int first = -1;
        int last = -1;
        for (unsigned x = 0; x < size.width; ++x) {
            if (dark(x, size.height / 2 + 7)) {
                first = first < 0 ? int(x) : first;
                last = int(x);
            }
        }
        int top = -1;
        int bottom = -1;
        for (unsigned y = 0; y < size.height; ++y) {
            if (dark(size.width / 2 + 7, y)) {
                top = top < 0 ? int(y) : top;
                bottom = int(y);
            }
        }
        const float scale = BoardFit({size.width, size.height}, fill).scale();
        const std::string mode = fill ? "Fill screen" : "Classic";
        EXPECT_NEAR(last - first + 1, 608 * scale, 3) << mode;
        EXPECT_NEAR(bottom - top + 1, 608 * scale, 3) << mode;
        EXPECT_NEAR((first + last) / 2.0, size.width / 2.0, 2) << mode;
        EXPECT_NEAR((top + bottom) / 2.0, size.height / 2.0, 2) << mode;
    }
}

// The sign of a carried powerup: its ring empties clockwise from the top as
// the time runs out, a powerup that lasts until used keeps it full, and the
// three pictures differ.
TEST_F(Readability, PowerupBadgeRingEmptiesAndPicturesDiffer) {
    const ScreenSize size{200, 200};
    ASSERT_TRUE(target.create(size.width, size.height));
    const sf::Vector2f tank(100 - PowerupBadge::offset.x, 100 - PowerupBadge::offset.y);
    const float ringMiddle = PowerupBadge::discRadius + PowerupBadge::ringWidth / 2;
    const auto draw = [&](const CarriedPowerup& carried) {
        target.clear(sf::Color(229, 229, 229));
        target.setView(target.getDefaultView());
        PowerupBadge::draw(target, tank, carried);
        target.display();
        return target.getTexture().copyToImage();
    };
    // Points on the ring: top, right, bottom and left (clockwise order).
    const sf::Vector2u ring[] = {{100, unsigned(100 - ringMiddle)},
                                 {unsigned(100 + ringMiddle), 100},
                                 {100, unsigned(100 + ringMiddle)},
                                 {unsigned(100 - ringMiddle), 100}};
    struct Case {
        int type;
        std::optional<float> timeLeft;
        bool lit[4]; // just after top, right, bottom, left
    };
    const Case cases[] = {
        {SpeedType, 1.0f, {true, true, true, true}},
        {SpeedType, 0.6f, {true, true, true, false}},
        {RapidFireType, 0.3f, {true, true, false, false}},
        {RapidFireType, 0.0f, {false, false, false, false}},
        {LargeBulletType, std::nullopt, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        const sf::Image image = draw({c.type, c.timeLeft});
        for (int i = 0; i < 4; ++i) {
            // A pixel a little clockwise of each quarter mark.
            sf::Vector2u at = ring[i];
            if (i == 0)
                at.x += 2;
            if (i == 1)
                at.y += 2;
            if (i == 2)
                at.x -= 2;
            if (i == 3)
                at.y -= 2;
            const sf::Color pixel = image.getPixel(at.x, at.y);
            const sf::Color colour = powerupColour(c.type);
            const bool lit = std::abs(pixel.r - colour.r) + std::abs(pixel.g - colour.g) +
                                 std::abs(pixel.b - colour.b) <
                             30;
            EXPECT_EQ(lit, c.lit[i])
                << "type " << c.type << " left " << c.timeLeft.value_or(-1) << " quarter " << i;
            // The ring lies on the dark track, which stands out from the
            // board: the lit ring against the disc's dark, the emptied part
            // against the board.
            const sf::Color dark = image.getPixel(100, 108);
            EXPECT_GE(contrastRatio(pixel, lit ? dark : sf::Color(229, 229, 229)), 3.0)
                << "type " << c.type << " quarter " << i;
        }
    }
    // The pictures: white on the dark disc, a different shape for each type.
    std::vector<std::vector<bool>> pictures;
    for (int type : {SpeedType, RapidFireType, LargeBulletType}) {
        const sf::Image image = draw({type, 1.0f});
        std::vector<bool> white;
        int count = 0;
        for (unsigned y = 90; y < 110; ++y) {
            for (unsigned x = 90; x < 110; ++x) {
                const bool w = image.getPixel(x, y).r > 200 && image.getPixel(x, y).g > 200;
                white.push_back(w);
                count += w ? 1 : 0;
            }
        }
        EXPECT_GT(count, 20) << "type " << type;
        pictures.push_back(white);
    }
    for (std::size_t a = 0; a < pictures.size(); ++a) {
        for (std::size_t b = a + 1; b < pictures.size(); ++b) {
            int differ = 0;
            for (std::size_t i = 0; i < pictures[a].size(); ++i) {
                differ += pictures[a][i] != pictures[b][i] ? 1 : 0;
            }
            EXPECT_GT(differ, 30) << "types " << a << " and " << b;
        }
    }
}

// A tank carrying a powerup in a round shows its sign beside it, in both
// board modes; one that carries nothing shows none.
TEST_F(Readability, RoundShowsTheCarriedPowerupBesideTheTank) {
    const ScreenSize size{1280, 720};
    for (const bool fill : {false, true}) {
        app.fillBoard = fill;
        testsupport::TestRound round;
        auto tank = std::make_unique<Player>(sf::Vector2i(4, 4), 1);
        tank->scene = &round.sim;
        Player* carrier = tank.get();
        round.sim.list(std::move(tank));
        const float scale = BoardFit({size.width, size.height}, fill).scale();
        // The badge's centre in window pixels: the board's centre (300, 300)
        // sits in the middle of the window.
        const sf::Vector2f badge =
            sf::Vector2f(640, 360) + (sf::Vector2f(float(carrier->x), float(carrier->y)) +
                                      PowerupBadge::offset - sf::Vector2f(300, 300)) *
                                         scale;
        const sf::Vector2u top(unsigned(badge.x + 2),
                               unsigned(badge.y - (PowerupBadge::discRadius + 1.5f) * scale));
        sf::Image image = render(round, size, "badge-none");
        EXPECT_NE(image.getPixel(top.x, top.y), powerupColour(SpeedType));
        carrier->equipPowerup(makePowerup(SpeedType));
        image = render(round, size, fill ? "badge-fill" : "badge-classic");
        EXPECT_LT(contrastRatio(image.getPixel(top.x, top.y), powerupColour(SpeedType)), 1.2)
            << (fill ? "Fill screen" : "Classic");
    }
}

// The round's result on its banner, at 1920 x 1080: Purple's name reads on
// the black band, and in Fill screen it grows with the board, made at its
// size (as sharp as at the size Classic draws it).
TEST_F(Readability, BannerReadsAndGrowsWithTheBoard) {
    const ScreenSize size{1920, 1080};
    int rows[2] = {};
    for (const bool fill : {false, true}) {
        app.fillBoard = fill;
        testsupport::TestRound round;
        auto tank = std::make_unique<Player>(sf::Vector2i(4, 4), 4);
        tank->scene = &round.sim;
        round.sim.list(std::move(tank));
        round.sim.winner = 4;
        round.sim.roundState = RoundState::RoundOver;
        round.bannerHold = 120;
        // The bands have opened and the result has slid in.
        for (int tick = 0; tick < 90; ++tick) {
            round.update();
        }
        const sf::Image image = render(round, size, fill ? "banner-fill" : "banner-classic");
        const TextContrast name =
            measureTextContrast(image, band(size, 0.0f, 0.17f), playerColours[4]);
        expectReadable(name, largeText, fill ? "Fill screen banner" : "Classic banner");
        rows[fill ? 1 : 0] = name.inkRows;
    }
    const float grown = BoardFit({size.width, size.height}, true).scale();
    EXPECT_NEAR(rows[1], rows[0] * grown, rows[0] * 0.1f);
}
