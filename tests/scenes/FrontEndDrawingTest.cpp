#include "app/AppState.h"
#include "app/Colours.h"
#include "app/Sound.h"
#include "scenes/GameScene.h"
#include "scenes/IntroScene.h"
#include "scenes/MenuScene.h"
#include "scenes/TankChooseMenuScene.h"
#include "support/TestRound.h"

#include "support/FrontEndTestSupport.h"
#include "support/TestSupport.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

const sf::Color clearColour(5, 5, 5);

sf::Color grey(sf::Uint8 n) {
    return sf::Color(n, n, n);
}

class FrontEndDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        setUpFrontEnd();
        app.fullscreen = true;
        app.showFps = false;
        app.audio = true;
        ASSERT_TRUE(target.create(1280, 720));
    }

    void TearDown() override {
        clearInstalledScenes();
        liveSounds.clear();
    }

    // Draws the scene as the render pass would (no shake) and reads it back.
    sf::Image render(Scene& scene, const char* shotName, sf::Color backdrop = clearColour,
                     sf::Vector2f shake = {0, 0}) {
        target.clear(backdrop);
        sf::View view = target.getDefaultView();
        view.move(shake);
        target.setView(view);
        scene.draw(target);
        target.display();
        sf::Image image = target.getTexture().copyToImage();
        // BRAKMOOR_SHOTS=<directory> keeps the pictures for a look.
        if (const char* shots = std::getenv("BRAKMOOR_SHOTS")) {
            image.saveToFile(std::string(shots) + "/" + shotName + ".png");
        }
        return image;
    }

    // Pixels of exactly `colour` inside the rectangle.
    static int countColour(const sf::Image& image, sf::IntRect area, sf::Color colour) {
        int count = 0;
        for (int y = area.top; y < area.top + area.height; ++y) {
            for (int x = area.left; x < area.left + area.width; ++x) {
                count += image.getPixel(x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }

    static void tick(Scene& scene, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            scene.update();
        }
    }

    testing_support::TempWorkingDir scratch;
    sf::RenderTexture target;
};

TEST_F(FrontEndDrawing, MainMenuAtRest) {
    MenuScene menu;
    tick(menu, 300);
    const sf::Image image = render(menu, "main-menu");

    // Panel 500 wide, centred: x 390..889, outline 10 around it.
    EXPECT_EQ(image.getPixel(600, 700), grey(30));
    EXPECT_EQ(image.getPixel(385, 700), grey(10));
    EXPECT_EQ(image.getPixel(895, 700), grey(10));
    EXPECT_EQ(image.getPixel(100, 700), clearColour);
    // Highlight on "Quick Play": inset 6, top 360 + 53, height 42.
    EXPECT_EQ(image.getPixel(870, 413), grey(70));
    EXPECT_EQ(image.getPixel(870, 454), grey(70));
    EXPECT_EQ(image.getPixel(870, 412), grey(30));
    EXPECT_EQ(image.getPixel(870, 455), grey(30));
    EXPECT_EQ(image.getPixel(395, 430), grey(30));
    EXPECT_EQ(image.getPixel(396, 430), grey(70));
    // Labels in white, "More Game Modes" too: it leads somewhere now.
    EXPECT_GT(countColour(image, {400, 400, 300, 50}, sf::Color::White), 100);
    // Right of "Quick Play", so that only the second label is there.
    EXPECT_GT(countColour(image, {660, 450, 170, 40}, sf::Color::White), 100);
    // Logo at height 200, scale 0.9: the picture over its additive glow.
    EXPECT_EQ(image.getPixel(640, 200), testLogoColour);
    EXPECT_EQ(image.getPixel(450, 200), grey(30 + 20));
    EXPECT_EQ(image.getPixel(640, 280), grey(30));
}

TEST_F(FrontEndDrawing, OptionsSubmenuOverTheMainMenu) {
    app.showFps = false;
    MenuScene menu;
    runAction("sub:options", &menu);
    tick(menu, 300);
    const sf::Image image = render(menu, "options-menu");

    EXPECT_EQ(image.getPixel(600, 700), grey(50));
    EXPECT_EQ(image.getPixel(385, 700), grey(30));
    // Title "Options" with its top at the window's top edge.
    EXPECT_GT(countColour(image, {500, 0, 280, 100}, sf::Color::White), 200);
    // Highlight on "Back": 100 + 53 down.
    EXPECT_EQ(image.getPixel(870, 153), grey(70));
    EXPECT_EQ(image.getPixel(870, 152), grey(50));
    // Right-aligned states, rows 40 apart from y 200: Fullscreen ON, FPS
    // OFF, Sounds ON (probing the middle of each row's glyphs).
    const sf::Color on(0, 255, 0);
    const sf::Color off(255, 0, 0);
    const int rowTops[] = {200, 240, 280};
    const bool shownOn[] = {true, false, true};
    for (int row = 0; row < 3; ++row) {
        const sf::IntRect glyphs(760, rowTops[row] + 18, 130, 25);
        EXPECT_GT(countColour(image, glyphs, shownOn[row] ? on : off), 50) << "row " << row;
        EXPECT_EQ(countColour(image, glyphs, shownOn[row] ? off : on), 0) << "row " << row;
    }
    // Nothing of the states reaches the panel's outline.
    EXPECT_EQ(countColour(image, {890, 190, 10, 150}, on), 0);
    EXPECT_EQ(countColour(image, {890, 190, 10, 150}, off), 0);
}

// A light backdrop stands in for the scrolling background.
const sf::Color backdrop(200, 200, 200);

TEST_F(FrontEndDrawing, TitleBeforeTheLogoIsAllCover) {
    IntroScene intro;
    tick(intro, 10);
    // Drawn in a shaken view: the cover stays put.
    const sf::Image image = render(intro, "title-early", backdrop, {15, -12});
    const sf::Color cover(30, 30, 30);
    for (sf::Vector2u corner : {sf::Vector2u(0, 0), sf::Vector2u(1279, 0), sf::Vector2u(0, 719),
                                sf::Vector2u(1279, 719), sf::Vector2u(640, 360)}) {
        EXPECT_EQ(image.getPixel(corner.x, corner.y), cover) << corner.x << "," << corner.y;
    }
    // The prompt has the cover's colour.
    EXPECT_EQ(countColour(image, {0, 0, 1280, 720}, cover), 1280 * 720);
}

TEST_F(FrontEndDrawing, TitleAtRest) {
    IntroScene intro;
    tick(intro, 200);
    const sf::Image image = render(intro, "title-rest", backdrop);
    // Cover gone: the backdrop shows at the edges.
    EXPECT_EQ(image.getPixel(5, 5), backdrop);
    EXPECT_EQ(image.getPixel(1270, 600), backdrop);
    // Logo at scale 1 on the centre.
    EXPECT_EQ(image.getPixel(640, 360), testLogoColour);
    EXPECT_EQ(image.getPixel(441, 301), testLogoColour);
    EXPECT_EQ(image.getPixel(438, 301), sf::Color(220, 220, 220)); // glow only
    // The shadow at alpha 99 where neither logo nor glow covers it.
    const sf::Uint8 shaded = static_cast<sf::Uint8>(200 * (255 - 99) / 255);
    EXPECT_NEAR(image.getPixel(845, 445).r, shaded, 1);
    // "Press Space to Start" in dark grey, centred, about 64 above the edge.
    const sf::Color prompt(30, 30, 30);
    EXPECT_GT(countColour(image, {340, 600, 600, 56}, prompt), 300);
    EXPECT_EQ(countColour(image, {0, 600, 340, 120}, prompt), 0);
    EXPECT_EQ(countColour(image, {940, 600, 340, 120}, prompt), 0);
    EXPECT_EQ(countColour(image, {0, 680, 1280, 40}, prompt), 0);
}

TEST_F(FrontEndDrawing, TitleOnLandingShowsLogoOverFullShadowAndCover) {
    IntroScene intro;
    tick(intro, 27);
    const sf::Image image = render(intro, "title-landing", backdrop);
    EXPECT_EQ(image.getPixel(640, 360), testLogoColour);
    // Opaque shadow over the opaque cover.
    EXPECT_EQ(image.getPixel(845, 445), sf::Color::Black);
    EXPECT_EQ(image.getPixel(5, 5), sf::Color(30, 30, 30));
}

// A round that paints the whole board area in one colour, to see where it
// is drawn while it slides in.
class PaintedRound : public testsupport::TestRound {
public:
    void update() override {}
    void draw(sf::RenderTarget& target) override {
        sf::RectangleShape area(sf::Vector2f(1280, 720));
        area.setFillColor(sf::Color(0, 200, 0));
        target.draw(area);
    }
};

TEST_F(FrontEndDrawing, SelectionWithTwoPlayersCountingDown) {
    TankChooseMenuScene selection("quick-play-transition", "Quick Play", 1);
    selection.keyPressed(sf::Keyboard::Space);
    selection.keyPressed(sf::Keyboard::RControl);
    tick(selection, 45);
    ASSERT_EQ(selection.countdown, 45);
    const sf::Image image = render(selection, "selection", backdrop);

    // The background darkened by multiplication to 231/255.
    const sf::Uint8 darkened = static_cast<sf::Uint8>(200 * 231 / 255);
    EXPECT_EQ(image.getPixel(20, 300), sf::Color(darkened, darkened, darkened));
    // Bottom bar from y 667, 45 high; its red half (1262 * 45 / 90 = 631 wide).
    EXPECT_EQ(image.getPixel(100, 672), sf::Color(242, 75, 75));
    EXPECT_EQ(image.getPixel(1200, 672), grey(107));
    EXPECT_EQ(image.getPixel(4, 690), sf::Color(178, 53, 53));
    EXPECT_EQ(image.getPixel(1274, 690), grey(80));
    EXPECT_EQ(image.getPixel(643, 663), sf::Color(178, 53, 53));
    // "Game is Starting..." in white on the bar.
    EXPECT_GT(countColour(image, {500, 670, 280, 45}, sf::Color::White), 50);
    // The heading in black near the top.
    EXPECT_GT(countColour(image, {450, 0, 380, 70}, sf::Color::Black), 200);
    // Tanks a quarter of the width apart: players 1 and 2 in their colours,
    // 3 and 4 in grey; each with its key picture above it.
    const int tankX[4] = {148, 468, 788, 1108};
    const sf::Color tankColour[4] = {playerColours[1], playerColours[2], grey(80), grey(80)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(image.getPixel(tankX[i], 376), tankColour[i]) << "tank " << i + 1;
        EXPECT_EQ(image.getPixel(tankX[i], 180), sf::Color(0, 0, 255)) << "picture " << i + 1;
    }
}

TEST_F(FrontEndDrawing, RoundSlidesInHalfwayAfterThirtyTicks) {
    TankChooseMenuScene selection("quick-play-transition", "Quick Play", 0);
    tick(selection, 100);
    selection.startingGame.hold(std::make_unique<PaintedRound>());
    selection.startTicks = 30;
    const sf::Image image = render(selection, "selection-round-sliding", backdrop);
    // The round's left edge is at the middle of the window...
    EXPECT_EQ(image.getPixel(645, 300), sf::Color(0, 200, 0));
    EXPECT_NE(image.getPixel(635, 300), sf::Color(0, 200, 0));
    // ...and the selection has moved half a window to the left: the bar ends
    // at 630 (plus its outline), the heading is centred on the left edge.
    EXPECT_EQ(image.getPixel(200, 690), grey(107));
    EXPECT_EQ(image.getPixel(620, 690), grey(107));
    EXPECT_EQ(image.getPixel(634, 690), grey(80));
    EXPECT_GT(countColour(image, {0, 0, 150, 60}, sf::Color::Black), 100);
    EXPECT_EQ(countColour(image, {150, 0, 490, 60}, sf::Color::Black), 0);
    // The tanks are drawn in views zoomed about the moved centre, so they
    // travel twice as far and are already out of sight.
    EXPECT_EQ(countColour(image, {0, 0, 1280, 720}, sf::Color(0, 0, 255)), 0);
}

} // namespace
