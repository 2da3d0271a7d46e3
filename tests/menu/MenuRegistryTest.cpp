/*
 * Checks that menus and actions are found by exact name, that the first registration under a name
 * wins, and that running an action changes the scene passed to it. Defining a menu also makes it
 * reachable through the "menu:" and "sub:" actions, which show it in place or open it as a
 * submenu. The registries are shared by the whole process, so each test registers names of its
 * own; a reused name would silently keep the earlier entry.
 */
#include "app/AppState.h"
#include "assets/LookupError.h"
#include "menu/Menu.h"
#include "scenes/MenuScene.h"

#include "support/FrontEndTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

Menu oneItemMenu(const char* title, const char* label) {
    return Menu{title, {MenuItem{label, MenuItemKind::Action, "null"}}};
}

TEST(MenuRegistry, FirstDefinitionOfAMenuStaysAndItsActionsShowIt) {
    defineMenu("registry-first", oneItemMenu("First", "one"));
    defineMenu("registry-first", oneItemMenu("Second", "two"));
    defineMenu("registry-other", oneItemMenu("Other", "other"));

    EXPECT_EQ(getMenu("registry-first").title, "First");

    MenuScene scene("registry-other", 0);
    // Moved off 0 so that the reset by the menu action can be seen.
    scene.selected = 3;
    runAction("menu:registry-first", &scene);
    // Compares addresses: the scene points at the registered menu itself, not at a copy.
    EXPECT_EQ(scene.menu, &getMenu("registry-first"));
    EXPECT_EQ(scene.menu->title, "First");
    EXPECT_EQ(scene.selected, 0);
    // Shown in place: the panel does not slide again.
    EXPECT_FLOAT_EQ(scene.panelSlide, 1.0f);

    runAction("sub:registry-first", &scene);
    ASSERT_NE(scene.submenu, nullptr);
    EXPECT_EQ(scene.submenu->menu->title, "First");
    EXPECT_EQ(scene.submenu->depth, 1);
}

TEST(MenuRegistry, OpeningASubmenuAgainReplacesTheOldOne) {
    defineMenu("registry-sub", oneItemMenu("Sub", "x"));
    MenuScene scene("registry-sub", 2);
    runAction("sub:registry-sub", &scene);
    MenuScene* first = scene.submenu.get();
    // Marks the old submenu, so that a selection of 0 afterwards proves a new one was made. Its
    // depth is 3 again, one below the scene's 2, not nested under the first. The pointer must not
    // be used after the second action replaces its scene.
    first->selected = 5;
    runAction("sub:registry-sub", &scene);
    ASSERT_NE(scene.submenu, nullptr);
    EXPECT_EQ(scene.submenu->depth, 3);
    EXPECT_EQ(scene.submenu->selected, 0);
}

TEST(MenuRegistry, FirstRegistrationOfAnActionStays) {
    int first = 0;
    int second = 0;
    registerAction("registry-probe", [&](Scene*) { ++first; });
    registerAction("registry-probe", [&](Scene*) { ++second; });
    runAction("registry-probe", nullptr);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(MenuRegistry, NamesAreComparedExactly) {
    int runs = 0;
    registerAction("registry-case", [&](Scene*) { ++runs; });
    // Differences in case, a trailing space and a missing last letter: none may reach the action.
    for (const char* name : {"Registry-Case", "REGISTRY-CASE", "registry-case ", "registry-cas"}) {
        runAction(name, nullptr);
    }
    EXPECT_EQ(runs, 0);
    runAction("registry-case", nullptr);
    EXPECT_EQ(runs, 1);
}

// The game's own names: "Exit" is not "exit", and "null" and the unregistered
// "start-advanced-game" do nothing, with or without a scene.
TEST(MenuRegistry, ActionsThatDoNothingLeaveWindowAndSceneAlone) {
    testing_support::TempWorkingDir scratch;
    buildMenus();
    // A real window has to be open first, or the checks that it stays open would prove nothing.
    app.window = std::make_unique<sf::RenderWindow>(sf::VideoMode(320, 240), "registry");
    MenuScene scene;
    for (const char* name : {"Exit", "null", "start-advanced-game", "no-such-action"}) {
        SCOPED_TRACE(name);
        for (MenuScene* invoking : {static_cast<MenuScene*>(nullptr), &scene}) {
            runAction(name, invoking);
            EXPECT_TRUE(windowIsOpen());
            EXPECT_EQ(scene.menu, &getMenu("main"));
            EXPECT_EQ(scene.submenu, nullptr);
            EXPECT_FALSE(scene.closing);
            EXPECT_FALSE(scene.pendingScene.holds());
            EXPECT_EQ(app.nextScene, nullptr);
        }
    }
    // Run last because it closes the window, which also shows that the checks above could have
    // noticed a closing.
    runAction("exit", nullptr);
    EXPECT_FALSE(windowIsOpen());
}

TEST(MenuRegistry, UnknownMenuIsALookupError) {
    try {
        getMenu("no-such-menu");
        // Reached only if getMenu returns instead of throwing.
        FAIL() << "no error raised";
    } catch (const LookupError& error) {
        EXPECT_STREQ(error.what(), "Menu Not Found");
    }
}

} // namespace
