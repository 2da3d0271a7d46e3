// Game controllers: what a device's state means, how changes reach the
// scenes, and a whole game started, played and left with a controller alone.
#include "app/AppState.h"
#include "app/Controllers.h"
#include "app/Loop.h"
#include "app/Random.h"
#include "app/Sound.h"
#include "game/Bullet.h"
#include "game/Player.h"
#include "scenes/GameScene.h"
#include "scenes/IntroScene.h"
#include "scenes/MenuScene.h"
#include "scenes/TankChooseMenuScene.h"
#include "support/ScriptedControllers.h"

#include "support/FrontEndTestSupport.h"
#include "support/TestSupport.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using testsupport::ScriptedControllers;

namespace {

// Names the held inputs in the order of their indexes, separated by spaces, so that a whole state
// compares as one string; an empty string means that nothing is held. The names must stay in the
// order of PadInput and number at least padInputCount, because the loop uses the index for both.
std::string held(const PadState& state) {
    static const char* const names[] = {"Left", "Right", "Up",     "Down",
                                        "Fire", "Back",  "AddCpu", "RemoveCpu"};
    std::string text;
    for (int input = 0; input < padInputCount; ++input) {
        if (state[input]) {
            text += std::string(text.empty() ? "" : " ") + names[input];
        }
    }
    return text;
}

} // namespace

TEST(ControllerState, SticksPadsAndButtonsMeanTheSameOnEveryDevice) {
    using Device = ScriptedControllers::Device;
    // Static, so that the lambdas below can use them without a capture. A lambda that captures
    // does not convert to the plain function pointer in Case.
    static constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    static constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        void (*setUp)(Device&);
        const char* expected;
    };
    // Deflections of 20 and 30 rest while 50 already counts, so the edge of the dead zone lies
    // between 30 and 50. The stick's Y is negative for up, the D-pad's is positive for up, and
    // both must come out as the same input.
    const Case cases[] = {
        {"a resting stick drifts inside the dead zone",
         [](Device& d) { d.axes[sf::Joystick::X] = 20, d.axes[sf::Joystick::Y] = -30; }, ""},
        {"stick left and up",
         [](Device& d) { d.axes[sf::Joystick::X] = -80, d.axes[sf::Joystick::Y] = -60; },
         "Left Up"},
        {"stick right and down",
         [](Device& d) { d.axes[sf::Joystick::X] = 100, d.axes[sf::Joystick::Y] = 50; },
         "Right Down"},
        {"D-pad up (its Y grows upwards)", [](Device& d) { d.axes[sf::Joystick::PovY] = 100; },
         "Up"},
        {"D-pad left and down",
         [](Device& d) { d.axes[sf::Joystick::PovX] = -100, d.axes[sf::Joystick::PovY] = -100; },
         "Left Down"},
        {"stick and D-pad together",
         [](Device& d) { d.axes[sf::Joystick::X] = -90, d.axes[sf::Joystick::PovX] = -100; },
         "Left"},
        {"axes reporting garbage rest",
         [](Device& d) { d.axes[sf::Joystick::X] = nan, d.axes[sf::Joystick::Y] = -inf; }, ""},
        {"a device without axes",
         [](Device& d) {
             // With no axis present, the full deflection set on the next line must be ignored.
             d.present = {};
             d.axes[sf::Joystick::X] = -100;
         },
         ""},
        {"fire, and the back buttons", [](Device& d) { d.pressed[0] = d.pressed[7] = true; },
         "Fire Back"},
        {"Back alone", [](Device& d) { d.pressed[6] = true; }, "Back"},
        {"the computer buttons", [](Device& d) { d.pressed[2] = d.pressed[3] = true; },
         "AddCpu RemoveCpu"},
        {"buttons beyond the device's count are not read",
         [](Device& d) {
             // A count of 1 leaves button 0 as the only one that exists, so the presses on 1 and 2
             // are not to be seen.
             d.buttons = 1;
             d.pressed[1] = d.pressed[2] = true;
         },
         ""},
        {"unplugged, nothing counts",
         [](Device& d) {
             d.connected = false;
             d.pressed[0] = true;
             d.axes[sf::Joystick::X] = -100;
         },
         ""},
    };
    for (const Case& c : cases) {
        // A new source for each case, with the device at index 1. Reading index 0 as well shows
        // that one device's state does not turn up under another's index.
        ScriptedControllers source;
        source[1].connected = true;
        c.setUp(source[1]);
        EXPECT_EQ(held(readController(source, 1)), c.expected) << c.name;
        EXPECT_EQ(held(readController(source, 0)), "") << "another index: " << c.name;
    }
}

// The tracker remembers the state from the last poll and reports the differences, so each step
// below depends on the ones before it.
TEST(ControllerState, ChangesComeOnceAndAnUnpluggedControllerLetsGo) {
    ScriptedControllers source;
    ControllerTracker tracker;
    EXPECT_TRUE(tracker.poll(source).empty()) << "no controller, nothing happens";

    source[2].connected = true;
    source[2].pressed[0] = true;
    source[2].axes[sf::Joystick::X] = -100;
    auto changes = tracker.poll(source);
    // The sizes are asserted, not just expected, because the lines after them index into the list.
    ASSERT_EQ(changes.size(), 2u);
    // Players count from 1 and devices from 0, so index 2 belongs to player 3.
    EXPECT_EQ(changes[0].player, 3);
    EXPECT_EQ(changes[0].input, PadInput::Left);
    EXPECT_TRUE(changes[0].pressed);
    EXPECT_EQ(changes[1].input, PadInput::Fire);
    EXPECT_TRUE(tracker.poll(source).empty()) << "held, not pressed again";

    // Leaning from one side to the other: the release comes first.
    source[2].axes[sf::Joystick::X] = 100;
    changes = tracker.poll(source);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].input, PadInput::Left);
    EXPECT_FALSE(changes[0].pressed);
    EXPECT_EQ(changes[1].input, PadInput::Right);
    EXPECT_TRUE(changes[1].pressed);

    // Pulled out with the button held: everything is let go.
    source[2].connected = false;
    changes = tracker.poll(source);
    ASSERT_EQ(changes.size(), 2u);
    // Right and Fire were held at this point, which makes two releases.
    for (const PadChange& change : changes) {
        EXPECT_FALSE(change.pressed);
        EXPECT_EQ(change.player, 3);
    }
    // Another device at the same index at once: its own state counts.
    source[2].connected = true;
    source[2].pressed[0] = false;
    source[2].axes[sf::Joystick::X] = 0;
    source[2].axes[sf::Joystick::PovY] = 100;
    changes = tracker.poll(source);
    // One change and no more: Fire and Right were already released by the unplugging, so the new
    // device adds just its own Up.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].input, PadInput::Up);
}

namespace {

// Runs the scenes with scripted controllers in place of the real ones. A test changes a device
// through pads and then lets ticks pass, and the change reaches the current scene through the
// tracker.
class ControllerPlay : public SceneFlowTest {
protected:
    void SetUp() override {
        SceneFlowTest::SetUp();
        auto source = std::make_unique<ScriptedControllers>();
        // Taken before the move, which leaves source empty. app owns the object from then on, so
        // pads is valid until TearDown replaces app.controllers.
        pads = source.get();
        app.controllers = std::move(source);
        // Forgets what an earlier test left held; otherwise the first poll would report it as
        // released.
        app.controllerTracker.reset();
    }
    void TearDown() override {
        SceneFlowTest::TearDown();
        app.controllers = std::make_unique<SfmlControllers>();
        app.controllerTracker.reset();
    }

    // Presses and releases a button of controller `index`, a tick each.
    void tap(unsigned index, unsigned button) {
        (*pads)[index].pressed[button] = true;
        // A tick has to see the button down. If it were pressed and released between two ticks,
        // the polled state would not differ and no press would be reported.
        pass();
        (*pads)[index].pressed[button] = false;
        pass();
    }

    ScriptedControllers* pads = nullptr;
};

} // namespace

// From the title to a round and back to the menu, with no key pressed.
TEST_F(ControllerPlay, AControllerAloneStartsPlaysAndLeavesAGame) {
    // A fixed seed makes the random choices of the round the same on each run.
    seedRandom(5);
    (*pads)[0].connected = true;
    (*pads)[1].connected = true;
    app.currentScene = std::make_unique<IntroScene>();
    pass(30);
    tap(0, 0); // fire: the title gives way to the main menu
    ASSERT_NE(until<MenuScene>(), nullptr);
    pass(40);
    tap(0, 0); // fire on "Quick Play"
    auto* selection = until<TankChooseMenuScene>();
    ASSERT_NE(selection, nullptr);
    tap(0, 0); // player 1 joins
    tap(1, 0); // and player 2, with the second controller
    // Read before the wait for the round, because selection points into a scene that is gone once
    // the round has replaced it.
    EXPECT_TRUE(selection->joined[0] && selection->joined[1]);
    EXPECT_FALSE(selection->joined[2] || selection->joined[3]);

    auto* round = until<GameScene>();
    ASSERT_NE(round, nullptr);
    Player* tank = round->sim.tankOf(1);
    ASSERT_NE(tank, nullptr);
    const double angle = tank->angle;
    (*pads)[0].axes[sf::Joystick::X] = 100; // turn right
    pass(10);
    // Ten ticks of 4 degrees make 40. Adding 720 keeps the value positive if the angle wrapped:
    // from 350 to 30 the difference is -320, which becomes 400 and then 40.
    EXPECT_NEAR(std::fmod(tank->angle - angle + 720, 360), 40, 1e-9) << "4 degrees a tick";
    (*pads)[0].axes[sf::Joystick::X] = 0;
    (*pads)[0].axes[sf::Joystick::PovY] = 100; // forward on the D-pad
    const double x = tank->x, y = tank->y;
    pass(5);
    EXPECT_GT(std::hypot(tank->x - x, tank->y - y), 1.0) << "the tank drove";
    (*pads)[0].axes[sf::Joystick::PovY] = 0;
    pass();
    EXPECT_FALSE(tank->forwardHeld);
    // Cleared so that a wait left over from earlier cannot hold back the shot.
    tank->cooldown = 0;
    tap(0, 0);
    int bullets = 0;
    for (const auto& object : round->sim.objects) {
        // The comparison adds 1 for a bullet and 0 for any other object.
        bullets += object->kind == ObjectKind::Bullet;
    }
    EXPECT_EQ(bullets, 1) << "fire shot";

    tap(0, 1); // the cancel button: back to the main menu
    EXPECT_NE(current<MenuScene>(), nullptr);
}

TEST_F(ControllerPlay, KeysAndControllerHoldTogetherAndUnpluggingLetsGo) {
    seedRandom(6);
    app.currentScene = std::make_unique<GameScene>(true, true, false, false, "test-over");
    auto* round = current<GameScene>();
    Player* tank = round->sim.tankOf(2);
    ASSERT_NE(tank, nullptr);
    (*pads)[1].connected = true;
    (*pads)[1].axes[sf::Joystick::Y] = -100; // stick forward
    // Forward is now held twice, by the stick and by the key, so letting go of one must not
    // release it.
    dispatchEvent(testing_support::keyPressedEvent(sf::Keyboard::Up));
    pass();
    EXPECT_TRUE(tank->forwardHeld);
    sf::Event release;
    release.type = sf::Event::KeyReleased;
    // Clears the modifier flags too, which a default-made event leaves unset; the code is filled
    // in after that.
    release.key = {};
    release.key.code = sf::Keyboard::Up;
    dispatchEvent(release);
    EXPECT_TRUE(round->pendingInput(2).holds(TankControl::Forward)) << "the stick still holds it";

    (*pads)[1].pressed[0] = true;
    // The press needs its own tick before the controller is pulled out, or there would be no held
    // button to let go.
    pass();
    (*pads)[1].connected = false; // pulled out mid-press
    pass();
    EXPECT_FALSE(tank->forwardHeld);
    EXPECT_FALSE(tank->fireHeld) << "its held button is let go too";
    dispatchEvent(testing_support::keyPressedEvent(sf::Keyboard::Up));
    EXPECT_TRUE(round->pendingInput(2).holds(TankControl::Forward)) << "the keys still work";
}

TEST_F(ControllerPlay, MenusAnswerTheDirectionsAndTheButtons) {
    (*pads)[3].connected = true;
    // A small real window, so that the quit at the end can be seen as the window closing.
    app.window = std::make_unique<sf::RenderWindow>(sf::VideoMode(320, 240), "pad");
    auto menu = std::make_unique<MenuScene>();
    MenuScene* raw = menu.get();
    app.currentScene = std::move(menu);
    pass(40);
    (*pads)[3].axes[sf::Joystick::Y] = 100; // down, held: one step
    // Five ticks with the stick held must move the selection once. The return to 0 and the tick
    // after it end that push, so the D-pad makes a second one, and the two lead to entry 2.
    pass(5);
    (*pads)[3].axes[sf::Joystick::Y] = 0;
    pass();
    (*pads)[3].axes[sf::Joystick::PovY] = -100; // down on the D-pad
    pass();
    (*pads)[3].axes[sf::Joystick::PovY] = 0;
    pass();
    EXPECT_EQ(raw->selected, 2) << "Options";
    tap(3, 0);
    ASSERT_NE(raw->submenu, nullptr);
    EXPECT_EQ(raw->submenu->menu->title, "Options");
    EXPECT_EQ(raw->escapeAction, "null");
    tap(3, 7); // Start closes the submenu as Escape does
    // The submenu may already be gone or may still be closing here; the 60 ticks that follow give
    // it time to finish.
    EXPECT_TRUE(raw->submenu == nullptr || raw->submenu->closing);
    pass(60);
    EXPECT_EQ(raw->submenu, nullptr);
    ASSERT_TRUE(windowIsOpen());
    tap(3, 1); // and on the bare main menu, as Escape does, quits
    EXPECT_FALSE(windowIsOpen());
}

// The join screen shows a controller under the tank of each player whose
// controller is plugged in.
TEST_F(ControllerPlay, JoinScreenShowsWhichPlayersHaveAController) {
    // Not made the current scene: it is drawn directly, and no ticks pass.
    TankChooseMenuScene selection("quick-play-transition", "Quick Play", 0);
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(1280, 720));
    // Draws the screen afresh on white and counts the pure blue pixels in one player's strip. Each
    // strip is 320 wide, a quarter of 1280, so player 3 has columns 640 to 959.
    const auto countBlue = [&](int player) {
        target.clear(sf::Color::White);
        selection.draw(target);
        // The texture holds the finished drawing only after display, so this has to come before
        // the copy.
        target.display();
        const sf::Image image = target.getTexture().copyToImage();
        // Below tank `player`, where the controller goes.
        const unsigned left = 1280 * (player - 1) / 4;
        int blue = 0;
        for (unsigned x = left; x < left + 320; ++x) {
            for (unsigned y = 480; y < 620; ++y) {
                blue += image.getPixel(x, y) == sf::Color(0, 0, 255);
            }
        }
        return blue;
    };
    // Without controllers the strips hold no pure blue at all, so whatever is counted later comes
    // from the controller picture.
    EXPECT_EQ(countBlue(1), 0);
    EXPECT_EQ(countBlue(3), 0);
    (*pads)[2].connected = true;
    EXPECT_EQ(countBlue(1), 0);
    EXPECT_GT(countBlue(3), 300) << "player 3's controller is shown";
}
