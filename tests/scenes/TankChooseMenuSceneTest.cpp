/*
 * Plays the player-selection scene by hand: the tests send it keys, call update once per tick, and
 * read its fields, the voices in liveSounds and the scenes held by app. Two joined players fill a
 * countdown of 90 ticks; the update after that makes a round, which the selection hosts and
 * updates until its 60th update puts it in app.nextScene, and swapScenes then makes it current.
 * Escape before the round exists hosts a menu, which can hand over a scene of its own. Scenes,
 * sounds and random seeds are global state, so the fixture prepares them before a test and clears
 * scenes and sounds after it.
 */
#include "scenes/TankChooseMenuScene.h"
#include "app/AppState.h"
#include "app/Loop.h"
#include "app/Random.h"
#include "app/Sound.h"
#include "game/Player.h"
#include "scenes/GameScene.h"
#include "scenes/MenuScene.h"
#include "scenes/Transition.h"
#include "support/TestRound.h"

#include "support/FrontEndTestSupport.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

using Key = sf::Keyboard::Key;

// Indexed by player number minus one: player 3 joins with H at index 2.
const Key fireKeys[4] = {Key::Space, Key::RControl, Key::H, Key::Numpad0};

// A round that counts its own destruction and plays nothing.
class CountedGame : public testsupport::TestRound {
public:
    // The destructor writes through this pointer, so the counter must outlive the round, wherever
    // ownership of it has gone by then.
    explicit CountedGame(int* destroyed) : destroyed_(destroyed) {}
    ~CountedGame() override { ++*destroyed_; }
    // Counting in place of simulating keeps the round free of side effects and shows how many
    // ticks its host passed on to it.
    void update() override { ++updates; }
    int updates = 0;

private:
    int* destroyed_;
};

// Fixture whose order of set-up matters: the sound files are written before they are loaded, and
// the menus are built before an Escape can host one. Audio is on so that played sounds appear as
// voices to count, and the fixed seed makes a round's random draws repeat from run to run.
class TankChooseTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeTestSounds();
        loadTestSounds();
        buildMenus();
        app.audio = true;
        liveSounds.clear();
        seedRandom(7);
    }
    void TearDown() override {
        clearInstalledScenes();
        liveSounds.clear();
    }

    static void tick(Scene& scene, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            scene.update();
        }
    }

    // Presses fire keys, which toggle: naming a player who has already joined takes that player
    // out again.
    static void join(TankChooseMenuScene& selection, std::initializer_list<int> players) {
        for (int player : players) {
            selection.keyPressed(fireKeys[player - 1]);
        }
    }

    // Collects player numbers, not tanks, so two tanks with one number would count once. The kind
    // is checked first because the cast to Player does no checking of its own.
    static std::set<int> tanksIn(const GameScene& game) {
        std::set<int> numbers;
        for (const auto& object : game.sim.objects) {
            if (object->kind == ObjectKind::Player) {
                numbers.insert(static_cast<const Player&>(*object).number);
            }
        }
        return numbers;
    }

    testing_support::TempWorkingDir scratch;
};

TEST_F(TankChooseTest, StartsWithTurningPreviewTanks) {
    // The same seed is used twice: first to record the four draws, then to let the constructor
    // take them again. The angles match only while the constructor's first four presentation draws
    // are the tanks' angles, in player order.
    seedPresentationRandom(11);
    std::vector<int> draws;
    for (int i = 0; i < 4; ++i) {
        draws.push_back(nextPresentationRandom() % 360);
    }
    seedPresentationRandom(11);
    TankChooseMenuScene selection("quick-play-transition", "Quick Play", 1);
    EXPECT_EQ(selection.escapeAction, "null");
    EXPECT_FLOAT_EQ(selection.slide, 1.0f);
    EXPECT_FLOAT_EQ(selection.fade, 0.0f);
    for (int i = 0; i < 4; ++i) {
        const Player& tank = selection.displayTanks[i];
        EXPECT_EQ(tank.number, i + 1);
        EXPECT_EQ(tank.x, 0);
        EXPECT_EQ(tank.y, 10);
        EXPECT_EQ(tank.angle, draws[i]) << "tank " << i + 1;
    }
    tick(selection, 10);
    // Degrees turned after ten updates, 0.2 a tick on average; the third tank turns the other way.
    const double turn[4] = {2, 2, -2, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(selection.displayTanks[i].angle, draws[i] + turn[i], 1e-9);
    }
}

TEST_F(TankChooseTest, EachFireKeyJoinsThenLeavesItsPlayer) {
    for (int player = 1; player <= 4; ++player) {
        SCOPED_TRACE(player);
        liveSounds.clear();
        TankChooseMenuScene selection("quick-play-transition", "Quick Play", 0);
        selection.keyPressed(fireKeys[player - 1]);
        // Looks at all four slots, so a key that also joined somebody else would fail here.
        for (int other = 1; other <= 4; ++other) {
            EXPECT_EQ(selection.joined[other - 1], other == player);
        }
        EXPECT_EQ(voicesOf("menu/activate"), 1);
        EXPECT_EQ(voicesOf("menu/deactivate"), 0);
        selection.keyPressed(fireKeys[player - 1]);
        EXPECT_FALSE(selection.joined[player - 1]);
        // The voices are not cleared between the two presses, so the count of 1 is still the
        // joining sound: leaving must not play it again.
        EXPECT_EQ(voicesOf("menu/activate"), 1);
        EXPECT_EQ(voicesOf("menu/deactivate"), 1);
        // One player alone never starts a round.
        selection.keyPressed(fireKeys[player - 1]);
        // More than three times the 90 ticks that two players need.
        tick(selection, 300);
        EXPECT_EQ(selection.countdown, 0);
        EXPECT_FALSE(selection.startingGame.holds());
    }
}

TEST_F(TankChooseTest, CountdownFillsWithTwoAndDrainsWhenOneLeaves) {
    TankChooseMenuScene selection("quick-play-transition", "Quick Play", 0);
    join(selection, {1, 2});
    tick(selection, 89);
    EXPECT_EQ(selection.countdown, 89);
    // The bar is full at 90, but the round is made by the update after that. Tests that need a
    // round therefore tick 91 times.
    tick(selection, 1);
    EXPECT_EQ(selection.countdown, 90);
    EXPECT_FALSE(selection.startingGame.holds());

    join(selection, {2}); // leaves
    std::vector<int> drained;
    for (int i = 0; i < 8; ++i) {
        tick(selection, 1);
        drained.push_back(selection.countdown);
    }
    // Each tick keeps three fifths, rounded down: 90 gives 54, 54 gives 32.4 and so 32, then 19,
    // 11, 6, 3, 1 and 0. The rounding is what lets the bar reach zero.
    EXPECT_EQ(drained, (std::vector<int>{54, 32, 19, 11, 6, 3, 1, 0}));
    tick(selection, 5);
    EXPECT_EQ(selection.countdown, 0);

    // Re-joining during a drain counts up from where the bar is.
    join(selection, {2});
    tick(selection, 90);
    // Player 2 leaves at the full bar, one tick before the round would be made. Two drains take 90
    // to 54 and then 32, and the re-join below adds one to that.
    join(selection, {2});
    tick(selection, 2);
    EXPECT_EQ(selection.countdown, 32);
    join(selection, {2});
    tick(selection, 1);
    EXPECT_EQ(selection.countdown, 33);
    EXPECT_FALSE(selection.startingGame.holds());
}

TEST_F(TankChooseTest, RoundGetsTheJoinedPlayersAndIsHandedOverAfterItsSlide) {
    // Groups with gaps, such as 3 and 4 without 1 and 2, show that players keep their own numbers
    // and are not renumbered from 1.
    const std::vector<std::set<int>> groups = {{1, 2}, {3, 4}, {1, 3, 4}, {1, 2, 3, 4}};
    for (const std::set<int>& group : groups) {
        SCOPED_TRACE(testing::Message()
                     << "players " << group.size() << " from " << *group.begin());
        clearInstalledScenes();
        liveSounds.clear();
        // On the heap because app.currentScene takes ownership. The raw pointer is good until
        // swapScenes puts the round in the selection's place.
        auto* selection = new TankChooseMenuScene("some-end-action", "Quick Play", 0);
        app.currentScene.reset(selection);
        for (int player : group) {
            join(*selection, {player});
        }
        tick(*selection, 90);
        ASSERT_FALSE(selection->startingGame.holds());
        tick(*selection, 1);
        GameScene* game = selection->startingGame.get();
        ASSERT_NE(game, nullptr);
        for (int player = 1; player <= 4; ++player) {
            EXPECT_EQ(game->sim.joined[player - 1], group.count(player) == 1);
        }
        EXPECT_EQ(game->matchEndAction, "some-end-action");
        EXPECT_EQ(tanksIn(*game), group);
        // The update that makes the round also gives it its first update, so the counts below
        // start from 1: 13 more make 14, then 15, 59 and 60.
        EXPECT_EQ(selection->startTicks, 1);

        tick(*selection, 13);
        EXPECT_EQ(voicesOf("menu/round_switch"), 0);
        tick(*selection, 1); // the round's 15th update
        EXPECT_EQ(voicesOf("menu/round_switch"), 1);
        tick(*selection, 44);
        EXPECT_EQ(app.nextScene, nullptr);
        tick(*selection, 1); // its 60th
        EXPECT_EQ(app.nextScene.get(), game);
        // A further tick after the hand-over must neither replace the waiting round nor play the
        // switching sound again.
        tick(*selection, 1);
        EXPECT_EQ(app.nextScene.get(), game);
        EXPECT_EQ(voicesOf("menu/round_switch"), 1);

        swapScenes();
        EXPECT_EQ(app.currentScene.get(), game);
    }
}

TEST_F(TankChooseTest, OnceTheRoundExistsKeysGoToIt) {
    auto* selection = new TankChooseMenuScene("quick-play-transition", "Quick Play", 0);
    app.currentScene.reset(selection);
    join(*selection, {1, 2});
    tick(*selection, 91);
    ASSERT_TRUE(selection->startingGame.holds());
    liveSounds.clear();

    // Taken by the selection, Space would make player 1 leave and H would make player 3 join. The
    // round gets them instead, where Space is a shot for tank 1 and H belongs to a player without
    // a tank.
    selection->keyPressed(Key::Space);
    selection->keyPressed(Key::H);
    EXPECT_TRUE(selection->joined[0]);
    EXPECT_FALSE(selection->joined[2]);
    EXPECT_TRUE(liveSounds.empty());
    for (const auto& object : selection->startingGame.get()->sim.objects) {
        if (object->kind == ObjectKind::Player) {
            const auto& tank = static_cast<const Player&>(*object);
            EXPECT_EQ(selection->startingGame.get()->pendingInput(tank.number).firePressed,
                      tank.number == 1)
                << tank.number;
        }
    }
    // Releases must be passed on as well, or the round would go on seeing the fire key as held.
    selection->keyReleased(Key::Space);
    for (const auto& object : selection->startingGame.get()->sim.objects) {
        if (object->kind == ObjectKind::Player) {
            const auto& tank = static_cast<const Player&>(*object);
            EXPECT_FALSE(
                selection->startingGame.get()->pendingInput(tank.number).holds(TankControl::Fire));
        }
    }
    // Escape reaches the round too: no menu while it slides in.
    selection->keyPressed(Key::Escape);
    EXPECT_EQ(selection->hostedMenu, nullptr);
    EXPECT_FALSE(selection->leaving);
}

TEST_F(TankChooseTest, EscapeDuringTheCountdownHostsTheMenuAndTheRoundStillStarts) {
    auto* selection = new TankChooseMenuScene("quick-play-transition", "Quick Play", 0);
    app.currentScene.reset(selection);
    join(*selection, {1, 2});
    tick(*selection, 30);
    liveSounds.clear();

    selection->keyPressed(Key::Escape);
    ASSERT_NE(selection->hostedMenu, nullptr);
    MenuScene* menu = selection->hostedMenu.get();
    EXPECT_EQ(menu->menu, &getMenu("main"));
    EXPECT_TRUE(selection->leaving);
    EXPECT_TRUE(liveSounds.empty());
    EXPECT_EQ(selection->escapeAction, "null");

    // A second Escape goes to the menu, which does nothing with it.
    selection->keyPressed(Key::Escape);
    EXPECT_EQ(selection->hostedMenu.get(), menu);
    EXPECT_EQ(menu->submenu, nullptr);
    // Fire keys now move the menu's selection, not the players.
    selection->keyPressed(Key::Down);
    selection->keyPressed(Key::Space); // "Options"
    EXPECT_NE(menu->submenu, nullptr);
    // Space is also player 1's fire key: had the selection seen it too, player 1 would have left
    // and the countdown would be draining.
    EXPECT_TRUE(selection->joined[0]);

    // With the 30 ticks before Escape this makes 90, so the countdown ran on under the menu.
    // Meanwhile the fade goes back towards 0 and the slide towards 1, the reverse of the scene's
    // entrance.
    tick(*selection, 60);
    EXPECT_EQ(selection->countdown, 90);
    EXPECT_LT(selection->fade, 0.05f);
    EXPECT_GT(selection->slide, 0.99f);
    tick(*selection, 1);
    ASSERT_TRUE(selection->startingGame.holds());
    tick(*selection, 60);
    EXPECT_EQ(app.nextScene.get(), selection->startingGame.get());
}

TEST_F(TankChooseTest, DarkeningSettlesByHowTheSceneStarts) {
    struct Case {
        float slideStart;
        int settledGrey;
    };
    for (const Case& c : {Case{1, 231}, Case{0, 230}}) {
        SCOPED_TRACE(c.slideStart);
        TankChooseMenuScene selection("quick-play-transition", "Quick Play", c.slideStart);
        tick(selection, 200);
        // The cast cuts off the fraction: a fade just above 0.95 gives 231.2 and so 231, while 230
        // needs a fade above 0.96.
        EXPECT_EQ(static_cast<int>(255 - selection.fade * 25), c.settledGrey);
        EXPECT_LT(selection.slide, 1e-6f);
    }
    // From 0 the fade stops after 19 steps, just above 0.95.
    TankChooseMenuScene selection("quick-play-transition", "Quick Play", 1);
    tick(selection, 18);
    EXPECT_LT(selection.fade, 0.95f);
    tick(selection, 1);
    const float settled = selection.fade;
    EXPECT_GT(settled, 0.95f);
    tick(selection, 1);
    // Compared exactly, since a settled fade must not change at all, not even by a rounding error.
    EXPECT_EQ(selection.fade, settled);
}

TEST(EaseInOutExpo, StopsJustShortOfBothEnds) {
    struct Case {
        double from, to, t, expected;
    };
    // At either end the curve is 1/2048 of the distance short. Over 1280 that is 0.625, written
    // 640 / 1024, so a move from -1280 to 0 starts at -1279.375 and ends at -0.625.
    const Case cases[] = {
        {0, 1280, 0, 640.0 / 1024},   {0, 1280, 1, 640 + 640 * (1 - 1.0 / 1024)},
        {0, 1280, 0.5, 640},          {-1280, 0, 0, -1280 + 640.0 / 1024},
        {-1280, 0, 1, -640.0 / 1024}, {-1280, 0, 0.5, -640},
        {0, 1920, 0, 1920.0 / 2048},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(easeInOutExpo(c.from, c.to, c.t), c.expected)
            << c.from << " " << c.to << " " << c.t;
    }
    // Halfway through the first half it has covered 1/64 of the way.
    EXPECT_DOUBLE_EQ(easeInOutExpo(0, 1280, 0.25), 640.0 / 32);
}

// Two hand-overs can meet in one pass: the round this scene starts and a new
// selection that the hosted menu's "Quick Play" brings in. The later request
// wins, and every scene is destroyed exactly once, never while another scene
// still uses it.
TEST_F(TankChooseTest, CompetingHandOversLeaveNoSceneBehindOrDestroyedTwice) {
    enum class Winner { Round, NewSelection };
    struct Case {
        const char* name;
        float menuSlide; // 0.989 hands over on the next tick, 0.988 on the second
        bool menuClosing;
        int roundStartTicks; // 59 hands over on the next tick, 58 on the second
        int ticksInPass;
        Winner winner;
    };
    // The round wins the same tick, so within one update its request must come after the menu's.
    // In the fourth case two ticks bring the round from 10 to 12, far from 60, and it goes down
    // with the selection.
    const Case cases[] = {
        {"same tick", 0.989f, true, 59, 1, Winner::Round},
        {"round first, menu in a later tick", 0.988f, true, 59, 2, Winner::NewSelection},
        {"menu first, round in a later tick", 0.989f, true, 58, 2, Winner::Round},
        {"menu only, round still sliding", 0.989f, true, 10, 2, Winner::NewSelection},
        {"round only, menu still shown", 0.0f, false, 59, 1, Winner::Round},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearInstalledScenes();
        // Both counters are written by destructors, so the scenes must be gone before this pass of
        // the loop ends; the clearing at its end sees to that.
        int roundGone = 0;
        int newSelectionGone = 0;
        auto* selection = new TankChooseMenuScene("quick-play-transition", "Quick Play", 0);
        app.currentScene.reset(selection);
        selection->keyPressed(Key::Escape);
        MenuScene& menu = *selection->hostedMenu;
        auto ownedSelection = std::make_unique<ProbeScene>(&newSelectionGone);
        ProbeScene* newSelection = ownedSelection.get();
        // Gives the menu the scene to hand over. The closing flag and the slide are set after this
        // call so that the case's own timing stands.
        menu.closeInto(std::move(ownedSelection));
        menu.closing = c.menuClosing;
        menu.panelSlide = c.menuSlide;
        auto ownedRound = std::make_unique<CountedGame>(&roundGone);
        CountedGame* round = ownedRound.get();
        // Puts a round in directly, without joined players or a countdown, so that startTicks
        // alone decides when it is handed over.
        selection->startingGame.hold(std::move(ownedRound));
        selection->startTicks = c.roundStartTicks;

        tick(*selection, c.ticksInPass);
        swapScenes(); // destroys the selection

        // The loser must already be gone here, whether it was pushed out of app.nextScene or still
        // belonged to the destroyed selection or its menu.
        if (c.winner == Winner::Round) {
            EXPECT_EQ(app.currentScene.get(), round);
            EXPECT_EQ(roundGone, 0);
            EXPECT_EQ(newSelectionGone, 1);
        } else {
            EXPECT_EQ(app.currentScene.get(), newSelection);
            EXPECT_EQ(newSelectionGone, 0);
            EXPECT_EQ(roundGone, 1);
        }
        // Destroys the winner too. A count of 0 after this would be a scene left behind, and 2 one
        // destroyed twice.
        clearInstalledScenes();
        EXPECT_EQ(roundGone, 1);
        EXPECT_EQ(newSelectionGone, 1);
    }
}

TEST_F(TankChooseTest, RoundNeverHandedOverGoesWithTheSelection) {
    int roundGone = 0;
    {
        TankChooseMenuScene selection("quick-play-transition", "Quick Play", 0);
        selection.startingGame.hold(std::make_unique<CountedGame>(&roundGone));
        // Twenty updates are short of the 60 for a hand-over, so the selection still owns the
        // round and must destroy it at the end of this block.
        tick(selection, 20); // the window closes during the slide
    }
    EXPECT_EQ(roundGone, 1);

    // Handed over: the main loop owns it now.
    roundGone = 0;
    auto* selection = new TankChooseMenuScene("quick-play-transition", "Quick Play", 0);
    app.currentScene.reset(selection);
    auto ownedRound = std::make_unique<CountedGame>(&roundGone);
    CountedGame* round = ownedRound.get();
    selection->startingGame.hold(std::move(ownedRound));
    // Ten more ticks reach 60. The round is updated in each of them, the one that hands it over
    // included, hence the 10 updates expected below.
    selection->startTicks = 50;
    tick(*selection, 10);
    ASSERT_EQ(app.nextScene.get(), round);
    EXPECT_EQ(round->updates, 10);
    // Destroys the selection, which must no longer take the round with it.
    swapScenes();
    EXPECT_EQ(roundGone, 0);
    EXPECT_EQ(app.currentScene.get(), round);
    clearInstalledScenes();
    EXPECT_EQ(roundGone, 1);
}

} // namespace
