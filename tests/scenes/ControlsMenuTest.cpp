// Options -> Controls: a player's page waits for the next key or button of
// the control chosen, offers a key another control has as a swap, and saves
// every change at once.

#include "support/FrontEndTestSupport.h"
#include "support/TestSupport.h"
#include "app/AppState.h"
#include "app/Bindings.h"
#include "app/Sound.h"
#include "scenes/MenuScene.h"
#include "support/ScriptedControllers.h"

#include <gtest/gtest.h>
#include <memory>

using Key = sf::Keyboard::Key;

namespace {

// Selection indices on a player's page: Back, the five controls, the four
// pad roles, Reset.
constexpr int fireRow = 5;
constexpr int padFireRow = 6;
constexpr int resetRow = 10;

class ControlsMenu : public ::testing::Test {
protected:
    void SetUp() override {
        buildMenus();
        app.audio = false;
        app.bindings = defaultBindings(KeyPreset::Wasd);
        // The Controls page with Red's page open over it, as the menus open it.
        controls = std::make_unique<MenuScene>("controls", 1);
        controls->openSubmenu("controls-1");
        red = controls->submenu.get();
    }
    void TearDown() override {
        app.bindings = defaultBindings(KeyPreset::Wasd);
        app.controllers = std::make_unique<SfmlControllers>();
    }
    void choose(int row) {
        red->selected = row;
        controls->keyPressed(Key::Enter);
    }
    std::string savedFile() const { return testing_support::readFile(bindingsFileName); }

    testing_support::TempWorkingDir scratch;
    std::unique_ptr<MenuScene> controls;
    MenuScene* red = nullptr;
};

} // namespace

TEST_F(ControlsMenu, TheNextKeyIsBoundAndSaved) {
    choose(fireRow);
    EXPECT_EQ(red->capturing, "key:1:4");
    EXPECT_TRUE(controls->capturingInput());
    // Enter, the arrows and the rest are keys like any other while it waits.
    controls->keyPressed(Key::T);
    EXPECT_TRUE(red->capturing.empty());
    EXPECT_EQ(app.bindings.keys[0][4], Key::T);
    EXPECT_NE(savedFile().find("\n1 fire T\n"), std::string::npos);
    EXPECT_EQ(red->selected, fireRow) << "the key did not move the selection";
}

TEST_F(ControlsMenu, AKeyAnotherControlHasIsOfferedAsASwap) {
    choose(fireRow);
    controls->keyPressed(Key::Up); // Green's forward
    EXPECT_EQ(red->offeredSwap, Key::Up);
    EXPECT_EQ(app.bindings.keys[0][4], Key::Space) << "nothing changes before it is taken";
    controls->keyPressed(Key::Up);
    EXPECT_TRUE(red->capturing.empty());
    EXPECT_EQ(app.bindings.keys[0][4], Key::Up);
    EXPECT_EQ(app.bindings.keys[1][2], Key::Space);

    // Another key instead of the second press is offered in its turn, or
    // bound when it is free.
    choose(fireRow);
    controls->keyPressed(Key::W); // Red's own forward
    EXPECT_EQ(red->offeredSwap, Key::W);
    controls->keyPressed(Key::F6);
    EXPECT_TRUE(red->capturing.empty());
    EXPECT_EQ(app.bindings.keys[0][4], Key::F6);
    EXPECT_EQ(app.bindings.keys[0][2], Key::W);
}

TEST_F(ControlsMenu, EscapeCancelsTheWaitAndLeavesThePageOpen) {
    choose(fireRow);
    controls->keyPressed(Key::Escape);
    EXPECT_TRUE(red->capturing.empty());
    EXPECT_FALSE(red->closing);
    EXPECT_EQ(app.bindings, defaultBindings(KeyPreset::Wasd));
    // The controller's Back cancels a key's wait too.
    choose(fireRow);
    controls->controllerPressed(1, PadInput::Back);
    EXPECT_TRUE(red->capturing.empty());
    EXPECT_FALSE(red->closing);
    // With nothing awaited Escape closes the page as before.
    controls->keyPressed(Key::Escape);
    EXPECT_TRUE(red->closing);
}

TEST_F(ControlsMenu, APadRoleTakesTheNextButtonPressedOnThatPlayersController) {
    auto pads = std::make_unique<testsupport::ScriptedControllers>();
    testsupport::ScriptedControllers& scripted = *pads;
    app.controllers = std::move(pads);
    scripted[0].connected = true;
    scripted[1].connected = true;
    scripted[0].pressed[0] = true; // still held from choosing the row
    choose(padFireRow);
    EXPECT_EQ(red->capturing, "pad:1:0");
    controls->update();
    EXPECT_FALSE(red->capturing.empty()) << "a button held since before the wait is not it";
    scripted[1].pressed[4] = true; // another player's controller
    controls->keyPressed(Key::A);  // keys wait on too
    controls->controllerPressed(1, PadInput::AddCpu);
    controls->update();
    EXPECT_FALSE(red->capturing.empty());
    scripted[0].pressed[0] = false;
    controls->update();
    scripted[0].pressed[2] = true;
    controls->update();
    EXPECT_TRUE(red->capturing.empty());
    EXPECT_EQ(app.bindings.pads[0], (PadButtons{2, 1, 0, 3})) << "changed places with add-cpu";
    EXPECT_NE(savedFile().find("\n1 pad-fire 2\n"), std::string::npos);
    // And the controller now reads that way.
    scripted[0].pressed = {};
    scripted[0].pressed[2] = true;
    const PadState state = readController(scripted, 0);
    EXPECT_TRUE(state[static_cast<int>(PadInput::Fire)]);
    EXPECT_FALSE(state[static_cast<int>(PadInput::AddCpu)]);
}

TEST_F(ControlsMenu, ResetRestoresThePlayersDefaults) {
    bindKey(app.bindings, {1, 4}, Key::Up);
    bindKey(app.bindings, {3, 0}, Key::F1);
    choose(resetRow);
    EXPECT_EQ(app.bindings.keys[0], defaultKeys(1, KeyPreset::Wasd));
    EXPECT_EQ(app.bindings.keys[1], defaultKeys(2, KeyPreset::Wasd));
    EXPECT_EQ(app.bindings.keys[2][0], Key::F1) << "only Red's page was reset";
    EXPECT_NE(savedFile().find("\n1 fire Space\n"), std::string::npos);
    // Reset all, on the Controls page itself.
    controls->keyPressed(Key::Escape);
    for (int i = 0; i < 100; ++i) {
        controls->update();
    }
    ASSERT_EQ(controls->submenu, nullptr);
    controls->selected = 6; // Back, four players, the keyboard, Reset all
    controls->keyPressed(Key::Enter);
    EXPECT_EQ(app.bindings, defaultBindings(KeyPreset::Wasd));
}

TEST_F(ControlsMenu, EscapeClosesThePageOnTopOnly) {
    MenuScene main;
    main.openSubmenu("options");
    MenuScene& options = *main.submenu;
    options.openSubmenu("controls");
    MenuScene& page = *options.submenu;
    main.keyPressed(Key::Escape);
    EXPECT_TRUE(page.closing);
    EXPECT_FALSE(options.closing) << "the options stay under the page that went";
    for (int i = 0; i < 100 && options.submenu; ++i) {
        main.update();
    }
    EXPECT_EQ(options.submenu, nullptr);
    main.keyPressed(Key::Escape);
    EXPECT_TRUE(options.closing);
}
