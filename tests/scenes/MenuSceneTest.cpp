/*
 * Drives menu scenes by calling their key and update methods directly and checks what they show,
 * play, save and hand on. A key press acts at once on the raw selection, while clamping, the
 * highlight target and the escape action are settled by the next update, so the tests tick between
 * pressing and checking. Settings, the window and the current and next scene live in the global
 * app, which outlives each test; the fixture therefore sets it up before and clears it after. A
 * scene that is handed over waits in app.nextScene until swapScenes makes it current.
 */
#include "scenes/MenuScene.h"
#include "app/AppState.h"
#include "app/Loop.h"
#include "app/Settings.h"
#include "app/Sound.h"
#include "scenes/TankChooseMenuScene.h"
#include "scenes/Transition.h"

#include "support/FrontEndTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Key = sf::Keyboard::Key;

class MenuSceneTest : public ::testing::Test {
protected:
    // Sounds are written before they are loaded, and liveSounds is emptied last so that every
    // count in a test starts from zero. No window is opened here; tests that need one make it
    // themselves.
    void SetUp() override {
        writeTestSounds();
        loadTestSounds();
        buildMenus();
        app.audio = true;
        app.showFps = false;
        liveSounds.clear();
    }

    // Scenes installed in app would otherwise live on into the next test, as would playing sounds
    // and a window left open by the fullscreen toggle.
    void TearDown() override {
        clearInstalledScenes();
        liveSounds.clear();
        if (windowIsOpen()) {
            closeWindow();
        }
    }

    // Updates the scene alone, without the main loop, so a scene placed in app.nextScene stays
    // there until the test itself calls swapScenes.
    static void tick(Scene& scene, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            scene.update();
        }
    }

    // What the main loop does with Escape: the escape action, then the key.
    static void pressEscapeInLoop(Scene& scene) {
        if (scene.escapeAction != "null") {
            // Copied first, so that the string handed to runAction stays whole even if the action
            // changes the scene.
            const std::string action = scene.escapeAction;
            runAction(action, nullptr);
        }
        scene.keyPressed(sf::Keyboard::Escape);
    }

    // As a member it is made before SetUp writes the sounds and goes only after TearDown has run.
    testing_support::TempWorkingDir scratch;
};

// One run of the highlight test. In each case the bar rests 2 above its target top, as 53 for 55,
// because it is never sent upwards over a distance here.
struct NavigationCase {
    std::vector<Key> keys;
    int rawSelected; // right after the keys
    int selected;    // after the next update
    int targetTop;   // highlight target top
    int settledTop;  // where the bar comes to rest
};

// Starting with the bar at rest on "Quick Play".
TEST_F(MenuSceneTest, HighlightFollowsTheSelectionOverSelectableItems) {
    // Each item adds 40 to the top and each spacer 20: 55, 95, then 95 + 40 + 20 = 155 and 155 +
    // 40 + 20 = 215. Four Downs give the raw index 4, which the next update clamps to 3, the last
    // item, with its top at 215.
    const NavigationCase cases[] = {
        {{}, 0, 0, 55, 53},
        {{Key::Down}, 1, 1, 95, 93},
        // The spacer between "More Game Modes" and "Options" adds 20.
        {{Key::Down, Key::Down}, 2, 2, 155, 153},
        {{Key::Down, Key::Down, Key::Down}, 3, 3, 215, 213},
        // Clamped at the next update, the bar does not move.
        {{Key::Up}, -1, 0, 55, 53},
        {{Key::Down, Key::Down, Key::Down, Key::Down}, 4, 3, 215, 213},
        {{Key::Down, Key::Up}, 0, 0, 55, 53},
    };
    for (const NavigationCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << c.keys.size() << " target " << c.targetTop
                                        << " raw " << c.rawSelected);
        MenuScene menu;
        tick(menu, 1);
        EXPECT_EQ(menu.highlightTarget.top, 55);
        // Long enough for the bar to come to rest, so that each case starts from the same place
        // and not from the middle of the opening movement.
        tick(menu, 100);
        EXPECT_EQ(menu.highlight.inset, 6);
        EXPECT_EQ(menu.highlight.top, 53);
        EXPECT_EQ(menu.highlight.height, 42);

        for (Key key : c.keys) {
            menu.keyPressed(key);
        }
        // Read before any update: the keys alone may leave the index at -1 or 4, outside the
        // items.
        EXPECT_EQ(menu.selected, c.rawSelected);
        tick(menu, 1);
        EXPECT_EQ(menu.selected, c.selected);
        EXPECT_EQ(menu.highlightTarget.inset, 10);
        EXPECT_EQ(menu.highlightTarget.top, c.targetTop);
        EXPECT_EQ(menu.highlightTarget.height, 44);
        tick(menu, 100);
        EXPECT_EQ(menu.highlight.top, c.settledTop);
        EXPECT_EQ(menu.highlight.inset, 6);
        EXPECT_EQ(menu.highlight.height, 42);
        EXPECT_TRUE(liveSounds.empty()) << "moving the selection is silent";
    }
}

// Disabled items are shown but never selected.
TEST_F(MenuSceneTest, SelectionSkipsDisabledItems) {
    defineMenu("test-disabled", Menu{"Test",
                                     {
                                         {"First", MenuItemKind::Action, "null"},
                                         {"Not yet", MenuItemKind::Disabled, "null"},
                                         {"", MenuItemKind::Spacer, ""},
                                         {"Last", MenuItemKind::Action, "null"},
                                     }});
    MenuScene menu("test-disabled", 1);
    menu.keyPressed(Key::Down);
    tick(menu, 1);
    EXPECT_EQ(menu.selected, 1);
    // A disabled item takes up its 40 in the layout but gets no index, so "Last" is selection 1
    // although it is the third item with a label. The sum is 155: the 15 above the items, two
    // items, the spacer and "Last" itself.
    EXPECT_EQ(menu.highlightTarget.top, 15 + 40 + 40 + 20 + 40) << "on \"Last\"";
    menu.keyPressed(Key::Down);
    tick(menu, 1);
    EXPECT_EQ(menu.selected, 1) << "nothing selectable after it";
}

// The resting place depends on the direction: coming down, the bar stops at 213, 2 short of 215,
// but coming up it reaches 55 exactly. A check for 53 after moving up would fail.
TEST_F(MenuSceneTest, BarMovingUpReachesItsTarget) {
    MenuScene menu;
    for (int i = 0; i < 3; ++i) {
        menu.keyPressed(Key::Down);
    }
    tick(menu, 100);
    ASSERT_EQ(menu.highlight.top, 213);
    for (int i = 0; i < 3; ++i) {
        menu.keyPressed(Key::Up);
    }
    tick(menu, 100);
    EXPECT_EQ(menu.highlight.top, 55);
}

TEST_F(MenuSceneTest, OptionsOpensASubmenuWhoseBackClosesOnlyIt) {
    MenuScene menu;
    tick(menu, 50);
    menu.keyPressed(Key::Down);
    menu.keyPressed(Key::Down);
    tick(menu, 1);
    menu.keyPressed(Key::Enter);
    ASSERT_NE(menu.submenu, nullptr);
    // Compares addresses: the submenu refers to the registered menu itself, not to a copy of it.
    EXPECT_EQ(menu.submenu->menu, &getMenu("options"));
    EXPECT_EQ(menu.submenu->menu->title, "Options");
    EXPECT_EQ(menu.submenu->depth, 1);
    EXPECT_EQ(voicesOf("menu/activate"), 1);
    tick(menu, 1);
    EXPECT_EQ(menu.escapeAction, "null");

    tick(menu, 50);
    liveSounds.clear();
    menu.keyPressed(Key::Space); // "Back"
    ASSERT_NE(menu.submenu, nullptr);
    EXPECT_TRUE(menu.submenu->closing);
    EXPECT_FALSE(menu.closing);
    EXPECT_EQ(voicesOf("menu/deactivate"), 1);
    EXPECT_EQ(voicesOf("menu/activate"), 0);

    // Keys do not reach a closing submenu; the parent takes them.
    menu.keyPressed(Key::Up);
    // Options was selection 2, so one Up taken by the parent gives 1, while the submenu stays on
    // "Back" at 0.
    EXPECT_EQ(menu.selected, 1) << "from Options";
    EXPECT_EQ(menu.submenu->selected, 0);

    int ticks = 0;
    // The limit keeps a submenu that never goes away from hanging the test; the check after the
    // loop then fails instead.
    while (menu.submenu && ticks < 200) {
        EXPECT_EQ(menu.escapeAction, "null");
        tick(menu, 1);
        ++ticks;
    }
    EXPECT_EQ(menu.submenu, nullptr);
    EXPECT_EQ(menu.menu, &getMenu("main"));
    // The tick that removes the submenu still runs nothing on Escape.
    EXPECT_EQ(menu.escapeAction, "null");
    tick(menu, 1);
    EXPECT_EQ(menu.escapeAction, "exit");
    // Only the sound of "Back" has been played since the list was cleared: neither the parent's Up
    // nor the end of the slide adds another.
    EXPECT_EQ(liveSounds.size(), 1u);
}

// One setting in the options menu. downPresses counts from "Back" at index 0, and fileAfterFirst
// is the whole config file after one toggle: a digit each for fullscreen, fps and audio, in that
// order. Turning fps on makes "101" into "111"; turning audio off makes it "100".
struct ToggleCase {
    const char* label;
    int downPresses;
    const char* setting;
    std::string fileAfterFirst;
    bool onAfterFirst;
};

// Starting from the defaults "101"; each toggle saves at once and sounds the
// new state. Switching sound off plays the deactivate sound, which is then not
// heard; switching it on plays the activate sound.
TEST_F(MenuSceneTest, TogglesFlipSaveAndSound) {
    const ToggleCase cases[] = {
        {"FPS", 2, "fps", "111", true},
        {"Sounds", 3, "audio", "100", false},
    };
    for (const ToggleCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The settings are global, so each case puts the defaults back before it starts.
        app.fullscreen = true;
        app.showFps = false;
        app.audio = true;
        liveSounds.clear();
        MenuScene menu;
        // Opens the submenu without walking to "Options". The keys below still go to the parent,
        // which passes them on to the open submenu.
        runAction("sub:options", &menu);
        MenuScene& options = *menu.submenu;
        for (int i = 0; i < c.downPresses; ++i) {
            menu.keyPressed(Key::Down);
        }
        tick(menu, 1);
        ASSERT_EQ(options.selected, c.downPresses);

        menu.keyPressed(Key::Space);
        EXPECT_EQ(getSetting(c.setting), c.onAfterFirst);
        EXPECT_EQ(testing_support::readFile("config"), c.fileAfterFirst);
        EXPECT_EQ(voicesOf("menu/activate"), c.onAfterFirst ? 1 : 0);
        // Heard only while sound is on.
        EXPECT_EQ(voicesOf("menu/deactivate"), 0);

        // Cleared so that the second toggle is counted by itself. It goes the other way, so the
        // expected sounds swap: FPS now gives a deactivate sound, and Sounds an activate one.
        liveSounds.clear();
        menu.keyPressed(Key::Enter);
        EXPECT_EQ(getSetting(c.setting), !c.onAfterFirst);
        EXPECT_EQ(testing_support::readFile("config"), "101");
        EXPECT_EQ(voicesOf("menu/activate"), c.onAfterFirst ? 0 : 1);
        EXPECT_EQ(voicesOf("menu/deactivate"), c.onAfterFirst ? 1 : 0);
    }
}

TEST_F(MenuSceneTest, FullscreenToggleRecreatesTheWindowAndShowsTheNewState) {
    app.fullscreen = true;
    MenuScene menu;
    runAction("sub:options", &menu);
    menu.keyPressed(Key::Down); // "Fullscreen"
    tick(menu, 1);

    menu.keyPressed(Key::Space);
    EXPECT_FALSE(getSetting("fullscreen"));
    // Must stop the test on failure, since the next line reads through app.window.
    ASSERT_TRUE(windowIsOpen());
    EXPECT_EQ(app.window->getSize(), sf::Vector2u(1280, 720));
    EXPECT_EQ(testing_support::readFile("config"), "001");
    EXPECT_EQ(voicesOf("menu/deactivate"), 1);

    menu.keyPressed(Key::Space);
    EXPECT_TRUE(getSetting("fullscreen"));
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    EXPECT_EQ(app.window->getSize(), sf::Vector2u(desktop.width, desktop.height));
    EXPECT_EQ(testing_support::readFile("config"), "101");
    EXPECT_EQ(voicesOf("menu/activate"), 1);
}

TEST_F(MenuSceneTest, EscapeClosesTheSubmenuAndTheLoopRunsNothing) {
    app.window = std::make_unique<sf::RenderWindow>(sf::VideoMode(320, 240), "menu");
    MenuScene* menu = new MenuScene();
    // app owns the menu from here on; the raw pointer stays good until the scene is replaced or
    // cleared.
    app.currentScene.reset(menu);
    runAction("sub:options", menu);
    tick(*menu, 30);
    ASSERT_EQ(menu->escapeAction, "null");

    pressEscapeInLoop(*menu);
    EXPECT_TRUE(windowIsOpen());
    ASSERT_NE(menu->submenu, nullptr);
    EXPECT_TRUE(menu->submenu->closing);
    EXPECT_EQ(voicesOf("menu/deactivate"), 1);
    EXPECT_EQ(app.nextScene, nullptr);

    tick(*menu, 100);
    EXPECT_EQ(menu->submenu, nullptr);
    // A plain main menu: Escape quits, and the scene itself does nothing more.
    liveSounds.clear();
    // The action is "exit" again, so the window is closed first and the key still reaches the
    // menu, which must not answer it with a sound.
    pressEscapeInLoop(*menu);
    EXPECT_FALSE(windowIsOpen());
    EXPECT_TRUE(liveSounds.empty());
}

// The tests outside the game send Escape once the menu reports "menu main
// menu": that report must come exactly when Escape quits, never while a
// closing submenu still keeps the escape action at "null".
TEST_F(MenuSceneTest, ReportedStateSaysWhenEscapeQuits) {
    app.reportStates = true;
    MenuScene* menu = new MenuScene();
    app.currentScene.reset(menu);
    // Returns what a single update prints, so that each report can be tied to the tick that made
    // it.
    const auto reportedTick = [menu] {
        testing::internal::CaptureStdout();
        menu->update();
        return testing::internal::GetCapturedStdout();
    };
    EXPECT_EQ(reportedTick(), "state: menu main menu\n");
    EXPECT_EQ(reportedTick(), "") << "an unchanged state is told once";

    runAction("sub:options", menu);
    EXPECT_EQ(reportedTick(), "state: menu Options\n");
    menu->keyPressed(sf::Keyboard::Escape);
    std::string lines;
    int ticks = 0;
    for (; ticks < 200 && menu->escapeAction != "exit"; ++ticks) {
        lines += reportedTick();
        // The tick that brings "exit" back is left out of this check, because the plain report is
        // due in that very tick.
        if (menu->escapeAction != "exit") {
            EXPECT_EQ(lines.find("state: menu main menu\n"), std::string::npos)
                << "told the plain main menu " << ticks << " ticks after Escape, while Escape "
                << "still does nothing";
        }
    }
    EXPECT_EQ(lines, "state: menu main menu, submenu leaving\nstate: menu main menu\n");
    EXPECT_EQ(menu->escapeAction, "exit");
    app.reportStates = false;
}

TEST_F(MenuSceneTest, ExitItemClosesTheWindow) {
    app.window = std::make_unique<sf::RenderWindow>(sf::VideoMode(320, 240), "menu");
    MenuScene menu;
    for (int i = 0; i < 3; ++i) {
        menu.keyPressed(Key::Down);
    }
    tick(menu, 1);
    menu.keyPressed(Key::Space);
    EXPECT_FALSE(windowIsOpen());
}

TEST_F(MenuSceneTest, ClosingMenuHandsItsPendingSceneOverOnThe44thTick) {
    int probeGone = 0;
    MenuScene* menu = new MenuScene();
    app.currentScene.reset(menu);
    tick(*menu, 600); // fully shown
    auto owned = std::make_unique<ProbeScene>(&probeGone);
    ProbeScene* probe = owned.get();
    menu->closeInto(std::move(owned));

    // While closing, the menu updates the waiting scene once per tick, so the probe has had 43
    // updates before it is handed over and 44 after the tick that does it.
    for (int t = 1; t <= 43; ++t) {
        tick(*menu, 1);
        ASSERT_EQ(app.nextScene, nullptr) << "tick " << t;
        EXPECT_EQ(menu->escapeAction, "null");
    }
    EXPECT_EQ(probe->updates, 43);
    for (Key key : {Key::Escape, Key::Up, Key::Down, Key::Space, Key::RControl}) {
        menu->keyPressed(key);
        menu->keyReleased(key);
    }
    EXPECT_EQ(probe->keys.size(), 5u);
    EXPECT_EQ(probe->released.size(), 5u);
    EXPECT_EQ(menu->selected, 0);

    tick(*menu, 1);
    EXPECT_EQ(app.nextScene.get(), probe);
    EXPECT_EQ(probe->updates, 44);
    // Later ticks of the same pass keep it pending, once.
    tick(*menu, 1);
    EXPECT_EQ(app.nextScene.get(), probe);

    swapScenes();
    EXPECT_EQ(app.currentScene.get(), probe);
    EXPECT_EQ(probeGone, 0);
    clearInstalledScenes();
    EXPECT_EQ(probeGone, 1);
}

// Ownership decides who destroys the probe. Not handed over, it goes with the menu; handed over,
// it survives the menu and goes with the installed scenes. The count ends at 1 both ways, so it is
// never destroyed twice.
TEST_F(MenuSceneTest, DestroyedMenuReleasesOnlyAPendingSceneItStillOwns) {
    for (const bool handedOver : {false, true}) {
        SCOPED_TRACE(handedOver);
        int probeGone = 0;
        auto menu = std::make_unique<MenuScene>();
        menu->closeInto(std::make_unique<ProbeScene>(&probeGone));
        if (handedOver) {
            menu->pendingScene.handOver();
        }
        menu.reset();
        EXPECT_EQ(probeGone, handedOver ? 0 : 1);
        clearInstalledScenes();
        EXPECT_EQ(probeGone, 1);
    }
}

TEST_F(MenuSceneTest, QuickPlayHandsTheSelectionOverOnThe44thTickAndItGetsEveryKey) {
    MenuScene* menu = new MenuScene();
    app.currentScene.reset(menu);
    tick(*menu, 600); // fully shown
    menu->keyPressed(Key::Space);
    auto* selection = dynamic_cast<TankChooseMenuScene*>(menu->pendingScene.get());
    ASSERT_NE(selection, nullptr);
    EXPECT_TRUE(menu->closing);
    EXPECT_EQ(selection->modeTitle, "Quick Play");
    EXPECT_EQ(selection->matchEndAction, "quick-play-transition");
    EXPECT_FLOAT_EQ(selection->slide, 1.0f);
    EXPECT_EQ(voicesOf("menu/activate"), 1);

    for (int t = 1; t <= 43; ++t) {
        tick(*menu, 1);
        ASSERT_EQ(app.nextScene, nullptr) << "tick " << t;
        if (t == 10) {
            // Players join while the menu slides away; the menu ignores keys.
            menu->keyPressed(Key::RControl);
            menu->keyPressed(Key::Numpad0);
            menu->keyPressed(Key::Down);
            menu->keyReleased(Key::Down);
        }
    }
    EXPECT_EQ(menu->selected, 0);
    EXPECT_TRUE(selection->joined[1]);
    EXPECT_TRUE(selection->joined[3]);
    // The keys came after the update of tick 10, which leaves 43 - 10 = 33 updates with two
    // players joined.
    EXPECT_EQ(selection->countdown, 33);
    // One for choosing "Quick Play" and one for each of the two players who joined.
    EXPECT_EQ(voicesOf("menu/activate"), 3);
    EXPECT_EQ(menu->escapeAction, "null");
    EXPECT_LT(selection->slide, 0.01f);

    tick(*menu, 1);
    EXPECT_EQ(app.nextScene.get(), selection);
    swapScenes();
    EXPECT_EQ(app.currentScene.get(), selection);
    EXPECT_TRUE(selection->joined[1]);
}

TEST_F(MenuSceneTest, QuickPlayTransitionRevealsAFreshSelection) {
    runAction("quick-play-transition", nullptr);
    auto* transition = dynamic_cast<Transition*>(app.nextScene.get());
    ASSERT_NE(transition, nullptr);
    auto* selection = dynamic_cast<TankChooseMenuScene*>(transition->next.get());
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(transition->escapeAction, "null");
    EXPECT_EQ(selection->modeTitle, "Quick Play");
    EXPECT_EQ(selection->matchEndAction, "quick-play-transition");
    // Already in place, unlike the selection opened from the menu, which starts at slide 1 and
    // moves in.
    EXPECT_FLOAT_EQ(selection->slide, 0.0f);
    EXPECT_FLOAT_EQ(selection->fade, 1.0f);
    EXPECT_TRUE(liveSounds.empty());
}

} // namespace
