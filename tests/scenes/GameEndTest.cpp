// How the game ends: closing the window in the middle of a hand-over, or an
// error escaping the loop, must leave no scene behind and destroy none twice.
#include "app/AppState.h"
#include "app/HeldUntilHandOver.h"
#include "app/Loop.h"
#include "assets/LookupError.h"
#include "menu/Menu.h"
#include "scenes/MenuScene.h"
#include "scenes/Transition.h"

#include "support/FrontEndTestSupport.h"
#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Hands `held` over and keeps pointing at it, the way a menu keeps its
// pending scene; then fails the way a missing asset does.
class FailingHolder : public Scene {
public:
    FailingHolder(std::unique_ptr<Scene> held, int* destroyed)
        : held(std::move(held)), destroyed(destroyed) {}
    ~FailingHolder() override { ++*destroyed; }
    void draw(sf::RenderTarget&) override {}
    // The order matters: the scene is handed over before the throw, so when the error escapes,
    // both the app and this holder still point at the same scene.
    void update() override {
        held.handOver();
        throw LookupError("Texture Not Found", "missing");
    }

private:
    HeldUntilHandOver<Scene> held;
    int* destroyed;
};

class GameEnd : public ::testing::Test {
protected:
    void SetUp() override {
        buildMenus();
        app.audio = false;
        app.accumulator = sf::Time::Zero;
    }
    void TearDown() override {
        clearInstalledScenes();
        if (windowIsOpen()) {
            closeWindow();
        }
    }

    // The rest of the pass in which the window was closed, then what the
    // game does once its loop has ended.
    static void closeMidPass() {
        // Sets the accumulator to three and a half steps, so ticks are still due after the window
        // has closed. The swap and the release then follow in the order of a normal ending.
        sf::Event closed;
        closed.type = sf::Event::Closed;
        dispatchEvent(closed);
        LoopCounters counters;
        app.accumulator = tickStep * 3.5f;
        runDueTicks(counters);
        swapScenes();
        releaseScenes();
    }

    // Each turn sets the accumulator afresh to one and a half steps, so one whole tick is due and
    // the remainder never adds up. The scenes are not swapped here, so a scene handed over stays
    // in app.nextScene.
    static void runTicks(int ticks) {
        LoopCounters counters;
        for (int i = 0; i < ticks; ++i) {
            app.accumulator = tickStep * 1.5f;
            runDueTicks(counters);
        }
    }

    testing_support::TempWorkingDir scratch;
};

} // namespace

// The holder is the first scene, and its first update throws. The error must still reach the
// caller of runGame, but only after both scene slots are empty. The two counters tell a leak (0)
// from a double release (2).
TEST_F(GameEnd, AnErrorInTheLoopReleasesEverySceneOnce) {
    writeTestPictures(); // the font of the overlay, should a frame be drawn
    int heldDestroyed = 0;
    int holderDestroyed = 0;
    EXPECT_THROW(runGame([&] {
                     return std::make_unique<FailingHolder>(
                         std::make_unique<ProbeScene>(&heldDestroyed), &holderDestroyed);
                 }),
                 LookupError);
    EXPECT_EQ(app.currentScene.get(), nullptr);
    EXPECT_EQ(app.nextScene.get(), nullptr);
    EXPECT_EQ(holderDestroyed, 1);
    EXPECT_EQ(heldDestroyed, 1) << "the handed-over scene goes once, after its holder";
}

TEST_F(GameEnd, ClosingTheWindowInAnyHandOverLeavesNothingBehind) {
    struct Case {
        const char* name;
        // Installs the scenes; probe scenes count their destruction.
        std::function<void(int* destroyed)> setUp;
        // How many probe scenes the case creates, and so the exact number of destructions expected
        // after the close.
        int probes;
    };
    const Case cases[] = {
        {"transition before its hand-over",
         [](int* destroyed) {
             app.currentScene =
                 std::make_unique<Transition>(std::make_unique<ProbeScene>(destroyed));
             // Well short of the 122 updates the next case needs, so the transition still owns its
             // scene when the window closes.
             runTicks(30);
         },
         1},
        {"transition that has handed over in this pass",
         [](int* destroyed) {
             app.currentScene =
                 std::make_unique<Transition>(std::make_unique<ProbeScene>(destroyed));
             // Updates the scene directly, without the loop, to stop right after the hand-over,
             // with the old scene still current and the new one waiting.
             for (int i = 0; i < 122; ++i) {
                 app.currentScene->update();
             }
             ASSERT_NE(app.nextScene, nullptr);
         },
         1},
        {"transition replaced by its escape action",
         [](int* destroyed) {
             auto wrapped = std::make_unique<ProbeScene>(destroyed);
             // Set before wrapping, so that the action is already there when the transition takes
             // the scene.
             wrapped->escapeAction = "menu";
             app.currentScene = std::make_unique<Transition>(std::move(wrapped));
             runTicks(10);
             sf::Event escape;
             escape.type = sf::Event::KeyPressed;
             // sf::Event is a union that starts out unset; clearing the key part keeps stray
             // modifier flags out of the dispatch.
             escape.key = {};
             escape.key.code = sf::Keyboard::Escape;
             dispatchEvent(escape);
         },
         1},
        {"main menu with its options submenu open",
         [](int*) {
             auto menu = std::make_unique<MenuScene>();
             menu->openSubmenu("options");
             app.currentScene = std::move(menu);
             runTicks(5);
         },
         0},
        {"main menu sliding out with its pending scene",
         [](int* destroyed) {
             auto menu = std::make_unique<MenuScene>();
             menu->closeInto(std::make_unique<ProbeScene>(destroyed));
             app.currentScene = std::move(menu);
             // Less than half of the 44 updates after which the next case finds the pending scene
             // handed over, so here the menu still holds it.
             runTicks(20);
         },
         1},
        {"main menu that has handed its pending scene over in this pass",
         [](int* destroyed) {
             auto menu = std::make_unique<MenuScene>();
             menu->closeInto(std::make_unique<ProbeScene>(destroyed));
             // The unique_ptr is moved into the app on the next line, so the plain pointer is what
             // remains for driving and inspecting the menu.
             MenuScene* raw = menu.get();
             app.currentScene = std::move(menu);
             for (int i = 0; i < 44; ++i) {
                 raw->update();
             }
             // A failed ASSERT in these lambdas only leaves the lambda; the loop below still
             // closes the window and checks the counts.
             ASSERT_TRUE(raw->pendingScene.installed());
             ASSERT_EQ(app.nextScene.get(), raw->pendingScene.get());
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int destroyed = 0;
        // The counter is new for each case, so a scene left over from one case cannot be credited
        // to the next.
        c.setUp(&destroyed);
        closeMidPass();
        EXPECT_EQ(app.currentScene.get(), nullptr);
        EXPECT_EQ(app.nextScene.get(), nullptr);
        EXPECT_EQ(destroyed, c.probes) << "each probe scene destroyed exactly once";
    }
}
