/*
 * Exercises tick stepping, counters, event dispatch, the shake and the tiled background by calling
 * each function directly and reading what it leaves in the global app state. The loop tests share
 * a fixture whose recording scene sits in app.currentScene; they set app.accumulator by hand, then
 * look at what reached the scene. The shake tests have no fixture and set the shake fields in app
 * themselves, since app keeps its values from one test to the next. The background tests draw into
 * an off-screen target and judge the pixels.
 */
#include "app/Loop.h"
#include "app/AppState.h"
#include "app/Random.h"
#include "menu/Menu.h"
#include "support/TestSupport.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testing_support::keyPressedEvent;
using testing_support::ProbeScene;
using testing_support::textEnteredEvent;

class Loop : public ::testing::Test {
protected:
    void SetUp() override {
        app.accumulator = sf::Time::Zero;
        // The purge test's tick numbers count from this start value.
        app.soundPurgeCountdown = 500;
        scene = new ProbeScene;
        app.currentScene.reset(scene);
    }
    void TearDown() override {
        app.currentScene.reset();
        app.nextScene.reset();
    }
    // Only observes: app.currentScene owns the object, so the pointer is dead once TearDown has
    // reset it.
    ProbeScene* scene = nullptr;
    LoopCounters counters;
};

} // namespace

TEST_F(Loop, RunsOnlyWholeStepsStrictlyDue) {
    app.accumulator = tickStep;
    EXPECT_EQ(runDueTicks(counters), 0) << "exactly one step runs no tick";
    // Two steps run and half a step stays in the accumulator for the next pass.
    app.accumulator = tickStep * 2.5f;
    EXPECT_EQ(runDueTicks(counters), 2);
    EXPECT_EQ(scene->updates, 2);
    EXPECT_EQ(counters.ticks, 2);
    EXPECT_LE(app.accumulator, tickStep);
}

TEST_F(Loop, PurgesSoundsOnTick501ThenEvery201) {
    std::vector<int> purgeTicks;
    for (int tick = 1; tick <= 1200; ++tick) {
        const int before = app.soundPurgeCountdown;
        // One and a half steps run exactly one tick, so the loop index is the tick number; a
        // single exact step would run none. The half left over is overwritten on the next turn.
        app.accumulator = tickStep * 1.5f;
        runDueTicks(counters);
        // The countdown is read before the tick because the tick itself changes it: a tick that
        // finds it at zero or below counts as a purge.
        if (before <= 0) {
            purgeTicks.push_back(tick);
        }
    }
    // From 500 the countdown is at 0 when tick 501 begins; each later purge is 201 ticks on, and
    // the next, 1305, lies past the loop's end.
    EXPECT_EQ(purgeTicks, (std::vector<int>{501, 702, 903, 1104}));
}

TEST_F(Loop, PublishesCountersAfterMoreThanOneSecond) {
    app.fps = app.ups = 0;
    counters.frames = 58;
    counters.ticks = 60;
    publishCounters(counters, sf::seconds(1));
    EXPECT_EQ(app.fps, 0) << "the period ends only after more than a second";
    publishCounters(counters, sf::milliseconds(30));
    // The rates are the raw counts of the period, not scaled by its 1.03 seconds, which would give
    // about 56.
    EXPECT_EQ(app.fps, 58);
    EXPECT_EQ(app.ups, 60);
    EXPECT_EQ(counters.frames, 0);
    EXPECT_EQ(counters.ticks, 0);
    EXPECT_EQ(counters.fpsTimer, sf::Time::Zero) << "the excess is dropped";
}

TEST_F(Loop, EscapeRunsTheSceneActionAndTheSceneStillGetsTheKey) {
    int menuRuns = 0, nullRuns = 0;
    registerAction("loop-test-action", [&](Scene*) { ++menuRuns; });
    // A real action under this name makes the check below meaningful: if dispatch looked "null" up
    // like other names, nullRuns would rise.
    registerAction("null", [&](Scene*) { ++nullRuns; });

    scene->escapeAction = "loop-test-action";
    dispatchEvent(keyPressedEvent(sf::Keyboard::Escape));
    EXPECT_EQ(menuRuns, 1);

    scene->escapeAction = "null";
    dispatchEvent(keyPressedEvent(sf::Keyboard::Escape));
    EXPECT_EQ(nullRuns, 0) << "\"null\" means no action is run at all";
    EXPECT_EQ(scene->keys,
              (std::vector<sf::Keyboard::Key>{sf::Keyboard::Escape, sf::Keyboard::Escape}));
}

TEST_F(Loop, TypedCharactersReachTheSceneAfterTheirKey) {
    dispatchEvent(keyPressedEvent(sf::Keyboard::A));
    dispatchEvent(textEnteredEvent('a'));
    dispatchEvent(textEnteredEvent(0x00e9));
    EXPECT_EQ(scene->keys, (std::vector<sf::Keyboard::Key>{sf::Keyboard::A}));
    EXPECT_EQ(scene->typed, (std::vector<std::uint32_t>{'a', 0x00e9}))
        << "the scene gets every code point, printable or not, and picks what it takes";
}

// Each offset is fmod(float(rand()), 2m + 1e-10) - m: the draw goes through
// single precision before the remainder is taken.
TEST(Shake, OffsetsFollowTheSeededDrawsThroughSinglePrecision) {
    const float magnitudes[] = {20.0f, 7.5f, 0.5f};
    int roundingShows = 0;
    for (const float magnitude : magnitudes) {
        seedPresentationRandom(11);
        std::vector<int> draws;
        for (int i = 0; i < 40; ++i) {
            draws.push_back(nextPresentationRandom());
        }
        // The same seed again replays the 40 recorded draws, two per frame for 20 frames: x takes
        // the first of each pair, y the second.
        seedPresentationRandom(11);
        for (int frame = 0; frame < 20; ++frame) {
            // Set again for each frame, because nextShakeOffset lowers the magnitude as it goes.
            app.shakeMagnitude = magnitude;
            app.shakePeak = magnitude;
            app.shakeFrames = 1000;
            const sf::Vector2f offset = nextShakeOffset();
            const auto expected = [&](int draw) {
                return static_cast<float>(
                    std::fmod(static_cast<float>(draw), 2.0 * magnitude + 1e-10) - magnitude);
            };
            EXPECT_EQ(offset.x, expected(draws[2 * frame])) << magnitude << " frame " << frame;
            EXPECT_EQ(offset.y, expected(draws[2 * frame + 1])) << magnitude << " frame " << frame;
            EXPECT_LE(std::abs(offset.x), magnitude);
            // The remainder as it would be without the float step. A float holds 24 significant
            // bits, so a draw of 1804289383 becomes 1804289408; at magnitude 20 that gives an
            // offset of about -12 instead of 3.
            const float unrounded = static_cast<float>(
                std::fmod(static_cast<double>(draws[2 * frame]), 2.0 * magnitude + 1e-10) -
                magnitude);
            roundingShows += offset.x != unrounded;
        }
    }
    EXPECT_GT(roundingShows, 0) << "the draws chosen must show the single-precision rounding";
}

TEST(Shake, StartShakeFromRestAndDuringAShake) {
    app.shakeMagnitude = 0;
    startShake(20, 20);
    EXPECT_FLOAT_EQ(app.shakeMagnitude, 20);
    EXPECT_FLOAT_EQ(app.shakePeak, 20);
    EXPECT_FLOAT_EQ(app.shakeFrames, 20);
    for (int frame = 0; frame < 20; ++frame) {
        // Taken before the call, since the offset is bounded by the magnitude the frame starts
        // with, not by the lowered one it leaves.
        const float before = app.shakeMagnitude;
        const sf::Vector2f offset = nextShakeOffset();
        EXPECT_LE(std::abs(offset.x), before);
        EXPECT_LE(std::abs(offset.y), before);
    }
    EXPECT_NEAR(app.shakeMagnitude, 0, 1e-4);

    app.shakeMagnitude = 5;
    startShake(1, 30);
    // The peak is 5, not the new magnitude 6. The fade per frame is the peak over the frames, so
    // the extra pixel makes the shake outlast its 30 frames.
    EXPECT_FLOAT_EQ(app.shakePeak, 5);
    EXPECT_FLOAT_EQ(app.shakeMagnitude, 6);
    int frames = 0;
    // The cap of 100 ends the test with a failure, not a hang, if the magnitude never reaches
    // zero.
    while (app.shakeMagnitude > 0 && frames < 100) {
        nextShakeOffset();
        ++frames;
    }
    EXPECT_GT(frames, 30) << "a reinforced shake lasts longer than its frames";
    // 6 px at 5/30 px per frame: 36 frames, one more for float rounding.
    EXPECT_GE(frames, 36);
    EXPECT_LE(frames, 37);
}

// At magnitude 0 the divisor is just 1e-10, which keeps fmod from dividing by zero and giving NaN.
// The offset is therefore tiny but not exactly zero, hence a bound and not an equality.
TEST(Shake, AtRestTheOffsetIsNegligible) {
    app.shakeMagnitude = 0;
    for (int i = 0; i < 50; ++i) {
        const sf::Vector2f offset = nextShakeOffset();
        EXPECT_LE(std::abs(offset.x), 1e-9);
        EXPECT_LE(std::abs(offset.y), 1e-9);
    }
}

TEST(Background, TilesCoverTheWindowFromOneTileLeft) {
    sf::Texture texture;
    ASSERT_TRUE(texture.create(256, 8));
    BackgroundScene background(texture);
    EXPECT_EQ(background.tileSize, 128);
    const BackgroundScene::Coverage tiles = background.coverage({1280, 720});
    EXPECT_EQ(tiles.origin, sf::Vector2f(-127, 0));
    // The last column starts at 1281, past the right edge; the last row at 768.
    EXPECT_EQ(tiles.columns, 12);
    EXPECT_EQ(tiles.rows, 7);
}

TEST(Background, ScrollWrapsEveryTile) {
    sf::Texture texture;
    ASSERT_TRUE(texture.create(256, 8));
    BackgroundScene background(texture);
    for (int tick = 0; tick < 1000; ++tick) {
        background.scroll();
        ASSERT_GE(background.scrollOffset, 0);
        ASSERT_LT(background.scrollOffset, 128);
    }
    // A picture of one pixel is tiled pixel by pixel, not left out.
    sf::Texture tiny;
    ASSERT_TRUE(tiny.create(1, 1));
    BackgroundScene dot(tiny);
    // A tile is half the picture's width, 256 giving 128, but never less than one pixel.
    EXPECT_EQ(dot.tileSize, 1);
    for (int tick = 0; tick < 100; ++tick) {
        dot.scroll();
        ASSERT_GE(dot.scrollOffset, 0);
        ASSERT_LT(dot.scrollOffset, 1);
    }
}

// The pattern is one sprite over the repeated texture; it must look exactly
// as the tiles laid one by one did, wherever the scroll stands.
TEST(Background, OneSpriteGivesThePictureOfTheTilesLaidOneByOne) {
    sf::Texture shipped;
    ASSERT_TRUE(shipped.loadFromFile(BRAKMOOR_SOURCE_DIR "/res/texture/background.png"));
    // Copied before the background is built, so that settings made on the other texture
    // afterwards, such as repeating, do not carry over to the reference tiles.
    sf::Texture separate(shipped);
    BackgroundScene background(shipped);
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(1280, 720));
    ASSERT_TRUE(BackgroundScene::laysTilesOneByOne(background.coverage(target.getSize())));
    // Magenta marks pixels nothing was drawn on. display() has to come before the texture is read,
    // and copying to an image lets both pictures use the same target in turn.
    const auto render = [&target](const std::function<void()>& draw) {
        target.clear(sf::Color::Magenta);
        draw();
        target.display();
        return target.getTexture().copyToImage();
    };
    for (int tick = 0; tick < 900; ++tick) {
        background.scroll();
        // Scrolling happens on every tick, but only ten of the 900 are compared, as each
        // comparison reads two whole pictures.
        if (tick % 97 != 0) {
            continue;
        }
        const sf::Image together = render([&] { background.draw(target); });
        // A sprite per tile, placed as the tiles always were.
        const sf::Image oneByOne = render([&] {
            const double tile = background.tileSize;
            sf::Sprite sprite(separate);
            sprite.setScale(background.sprite.getScale());
            // With an offset of 1 and tiles of 128, x runs from 1 to 1409: twelve columns, drawn
            // from -127 to 1281, the same count coverage() gives for this size.
            for (double x = background.scrollOffset; x < 1280 + tile + 32; x += tile) {
                for (double y = 0; y < 720 + tile; y += tile) {
                    sprite.setPosition(static_cast<float>(x - tile), static_cast<float>(y));
                    target.draw(sprite);
                }
            }
        });
        // Counted rather than checked pixel by pixel, so a mismatch reports one number per picture
        // instead of up to 921600 failures.
        int differing = 0;
        for (unsigned y = 0; y < 720; ++y) {
            for (unsigned x = 0; x < 1280; ++x) {
                differing += together.getPixel(x, y) != oneByOne.getPixel(x, y);
            }
        }
        EXPECT_EQ(differing, 0) << "scrolled " << background.scrollOffset << " px";
        // Two empty pictures would also be equal, so opposite corners must show the pattern.
        EXPECT_NE(together.getPixel(0, 0), sf::Color::Magenta) << "the pattern covers the corner";
        EXPECT_NE(together.getPixel(1279, 719), sf::Color::Magenta);
    }
}

// A tiny pattern (a tile of 2 px, tens of thousands of them) is one sprite
// over the repeated texture: it still covers the target with the pattern, its
// stripes where they belong.
TEST(Background, TinyPatternRepeatsOverTheWholeTarget) {
    // Two texels of blue, two of yellow: one pixel of each on the screen.
    sf::Image stripes;
    stripes.create(4, 4, sf::Color::Blue);
    for (unsigned y = 0; y < 4; ++y) {
        stripes.setPixel(2, y, sf::Color::Yellow);
        stripes.setPixel(3, y, sf::Color::Yellow);
    }
    sf::Texture texture;
    ASSERT_TRUE(texture.loadFromImage(stripes));
    BackgroundScene background(texture);
    ASSERT_EQ(background.tileSize, 2);
    // Off the whole pixel, where the texels' edges would fall on pixel centres.
    background.scroll();
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(640, 480));
    target.clear(sf::Color::Magenta);
    background.draw(target);
    target.display();
    EXPECT_FALSE(BackgroundScene::laysTilesOneByOne(background.coverage(target.getSize())))
        << "not laid tile by tile";
    const sf::Image picture = target.getTexture().copyToImage();
    for (unsigned x = 0; x < 640; ++x) {
        const sf::Color top = picture.getPixel(x, 0);
        // Rejects blended colours as well as uncovered magenta.
        ASSERT_TRUE(top == sf::Color::Blue || top == sf::Color::Yellow) << x;
        if (x > 0) {
            ASSERT_NE(top, picture.getPixel(x - 1, 0)) << "the stripes take turns at " << x;
        }
        // The step of 7 is odd, so the sampled rows 1, 8, 15 and so on fall on both rows of the 2
        // px tile.
        for (unsigned y = 1; y < 480; y += 7) {
            ASSERT_EQ(picture.getPixel(x, y), top) << x << ", " << y;
        }
    }
}
