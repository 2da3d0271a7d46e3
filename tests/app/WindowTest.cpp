// These tests open the real window and need an X display (Xvfb in the test run).
#include "support/TestSupport.h"
#include "app/AppState.h"
#include "app/Loop.h"
#include "app/Settings.h"

#include <gtest/gtest.h>

using testing_support::readFile;
using testing_support::TempWorkingDir;
using testing_support::writeFile;

namespace {

using testing_support::keyPressedEvent;
using testing_support::ProbeScene;

// Each test starts from the same state: a temporary directory holding a known config, an open
// window, and a probe scene that records the keys it is sent.
class GameWindow : public ::testing::Test {
protected:
    // The config must be written and loaded before createWindow(), since the window opens in the
    // mode the settings give.
    void SetUp() override {
        writeFile("config", "001");
        loadSettings();
        testing::internal::CaptureStdout();
        createWindow();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "createWindow();\n");
        scene = new ProbeScene;
        scene->escapeAction = "null";
        // app owns the scene from here on; the raw pointer only lets tests read the probe, and
        // dangles once TearDown resets currentScene.
        app.currentScene.reset(scene);
    }
    void TearDown() override {
        app.currentScene.reset();
        closeWindow();
    }
    // As a member it is built before SetUp runs and destroyed after TearDown, so the config files
    // stay inside it.
    TempWorkingDir dir;
    ProbeScene* scene = nullptr;
};

} // namespace

TEST_F(GameWindow, OpensWindowedAtTheMinimumSize) {
    ASSERT_TRUE(windowIsOpen());
    EXPECT_EQ(app.window->getSize(), sf::Vector2u(1280, 720));
    EXPECT_FLOAT_EQ(app.uiScale, 1.0f);

    // With the mode unchanged a second call only prints its trace line.
    testing::internal::CaptureStdout();
    createWindow();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "createWindow();\n");
    EXPECT_EQ(app.window->getSize(), sf::Vector2u(1280, 720));
}

TEST_F(GameWindow, F11FlipsFullScreenAndSavesIt) {
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    testing::internal::CaptureStdout();
    dispatchEvent(keyPressedEvent(sf::Keyboard::F11));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "createWindow();\n");
    EXPECT_TRUE(app.fullscreen);
    EXPECT_EQ(app.window->getSize(), sf::Vector2u(desktop.width, desktop.height));
    // The scale follows the width alone: a desktop 1920 wide gives 1.5.
    EXPECT_FLOAT_EQ(app.uiScale, desktop.width / 1280.0f);
    // The first character holds the full-screen flag, so 001 turns into 101 and the other two
    // stay.
    EXPECT_EQ(readFile("config"), "101");

    dispatchEvent(keyPressedEvent(sf::Keyboard::F11));
    EXPECT_FALSE(app.fullscreen);
    EXPECT_EQ(app.window->getSize(), sf::Vector2u(1280, 720));
    EXPECT_EQ(readFile("config"), "001");
    // The scene is sent both presses too, although F11 has already switched the mode.
    EXPECT_EQ(scene->keys, (std::vector<sf::Keyboard::Key>{sf::Keyboard::F11, sf::Keyboard::F11}));
}

TEST_F(GameWindow, ResizeKeepsAtLeastTheMinimumAndDropsTheBacklog) {
    struct Case {
        unsigned width, height, expectedWidth, expectedHeight;
    };
    // Width and height are raised independently: 1000x900 becomes 1280x900, while 1400x800 is left
    // alone.
    const Case cases[] = {{1000, 900, 1280, 900}, {1600, 500, 1600, 720}, {1400, 800, 1400, 800}};
    for (const Case& c : cases) {
        app.window->setSize({c.width, c.height});
        // A backlog that isn't zero, so the check below can only pass if the resize clears it.
        app.accumulator = sf::seconds(3);
        sf::Event resized;
        resized.type = sf::Event::Resized;
        resized.size = {c.width, c.height};
        dispatchEvent(resized);
        EXPECT_EQ(app.window->getSize(), sf::Vector2u(c.expectedWidth, c.expectedHeight));
        EXPECT_EQ(app.accumulator, sf::Time::Zero);
    }
}

TEST_F(GameWindow, ClosedEventClosesTheWindow) {
    sf::Event closed;
    closed.type = sf::Event::Closed;
    dispatchEvent(closed);
    EXPECT_FALSE(windowIsOpen());
}
