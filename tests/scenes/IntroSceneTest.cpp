/*
 * Steps an intro scene by hand, one update at a time, and checks its timed phases, its single
 * screen shake and its answer to keys. No loop runs: the tests call the scene directly and read
 * the results from its fields, `app.nextScene` and `liveSounds`, which the fixture resets around
 * each test.
 */
#include "scenes/IntroScene.h"
#include "app/AppState.h"
#include "app/Sound.h"
#include "scenes/MenuScene.h"

#include "support/FrontEndTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class IntroSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeTestSounds();
        loadTestSounds();
        buildMenus();
        // The key tests count entries in `liveSounds`, so sound has to be on.
        app.audio = true;
        app.shakeMagnitude = 0;
        app.shakePeak = 0;
        app.shakeFrames = 1;
        liveSounds.clear();
    }
    void TearDown() override {
        clearInstalledScenes();
        liveSounds.clear();
    }

    testing_support::TempWorkingDir scratch;
};

// Expected state once `tick` updates have run in total, counted from the scene's creation.
struct TimelinePoint {
    int tick;
    int startDelay;
    bool landed;
    int shadowAlpha;
    int holdTicks;
    int overlayAlpha;
};

TEST_F(IntroSceneTest, TimelineRunsOnePhaseAtATime) {
    // Ticks must ascend, since the scene only steps forward. Rows sit on both sides of each phase
    // change: the shadow loses 4 a tick from 255 at tick 27, reaching 99 at tick 66 (255 - 39 *
    // 4); the hold then counts 30 down to 0 by tick 96, and the overlay loses 3 a tick, 85 ticks
    // to 0 at tick 181.
    const TimelinePoint points[] = {
        {1, 18, false, 0, 30, 255},  {19, 0, false, 0, 30, 255},  {26, 0, false, 0, 30, 255},
        {27, 0, true, 255, 30, 255}, {28, 0, true, 251, 30, 255}, {65, 0, true, 103, 30, 255},
        {66, 0, true, 99, 30, 255},  {67, 0, true, 99, 29, 255},  {96, 0, true, 99, 0, 255},
        {97, 0, true, 99, 0, 252},   {180, 0, true, 99, 0, 3},    {181, 0, true, 99, 0, 0},
        {400, 0, true, 99, 0, 0},
    };
    IntroScene intro;
    EXPECT_EQ(intro.escapeAction, "exit");
    int tick = 0;
    int shakes = 0;
    int shakeTick = 0;
    for (const TimelinePoint& point : points) {
        while (tick < point.tick) {
            const float before = app.shakeMagnitude;
            intro.update();
            ++tick;
            // Counts changes of magnitude, so a second shake of equal strength would go unnoticed
            // here.
            if (app.shakeMagnitude != before) {
                ++shakes;
                shakeTick = tick;
            }
        }
        SCOPED_TRACE(testing::Message() << "tick " << tick);
        EXPECT_EQ(intro.startDelay, point.startDelay);
        EXPECT_EQ(intro.logoZoom == 0.0, point.landed);
        EXPECT_EQ(intro.shadowAlpha, point.shadowAlpha);
        EXPECT_EQ(intro.holdTicks, point.holdTicks);
        EXPECT_EQ(intro.overlayAlpha, point.overlayAlpha);
    }
    EXPECT_EQ(shakes, 1);
    EXPECT_EQ(shakeTick, 27);
    EXPECT_FLOAT_EQ(app.shakeMagnitude, 20.0f);
    EXPECT_FLOAT_EQ(app.shakeFrames, 20.0f);
}

TEST_F(IntroSceneTest, SpaceOrEnterOpensTheMainMenuWithTheLogoCarriedOver) {
    for (sf::Keyboard::Key key : {sf::Keyboard::Space, sf::Keyboard::Enter}) {
        // Before the first update, in the start delay, on landing, during the overlay's fade and
        // after it.
        for (int ticks : {0, 10, 27, 120, 300}) {
            SCOPED_TRACE(testing::Message() << "key " << key << " after " << ticks);
            liveSounds.clear();
            IntroScene intro;
            for (int i = 0; i < ticks; ++i) {
                intro.update();
            }
            intro.keyPressed(key);
            auto* menu = dynamic_cast<MenuScene*>(app.nextScene.get());
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->menu, &getMenu("main"));
            EXPECT_EQ(menu->depth, 0);
            EXPECT_FLOAT_EQ(menu->logoPop, 1.0f);
            EXPECT_FLOAT_EQ(menu->logoSlide, 0.0f);
            EXPECT_EQ(voicesOf("menu/deactivate"), 1);
            EXPECT_EQ(liveSounds.size(), 1u);
            // Otherwise the next round could pass on this round's menu.
            app.nextScene.reset();
        }
    }
}

TEST_F(IntroSceneTest, OtherKeysDoNothing) {
    IntroScene intro;
    for (sf::Keyboard::Key key :
         {sf::Keyboard::Escape, sf::Keyboard::A, sf::Keyboard::Down, sf::Keyboard::RControl}) {
        intro.keyPressed(key);
        intro.keyReleased(key);
    }
    EXPECT_EQ(app.nextScene, nullptr);
    EXPECT_TRUE(liveSounds.empty());
}

} // namespace
