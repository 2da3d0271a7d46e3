// A match through the real scenes: its join screens, rounds, scores, pause
// and end, and the main menu's way into it.
#include "game/Match.h"
#include "app/AppState.h"
#include "app/Loop.h"
#include "app/Random.h"
#include "app/Sound.h"
#include "game/Bullet.h"
#include "game/Light.h"
#include "game/Player.h"
#include "menu/Menu.h"
#include "scenes/GameScene.h"
#include "scenes/MatchOverScene.h"
#include "scenes/MenuScene.h"
#include "scenes/TankChooseMenuScene.h"
#include "scenes/Transition.h"

#include "support/FrontEndTestSupport.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using Key = sf::Keyboard::Key;

class MatchFlow : public SceneFlowTest {
protected:
    void SetUp() override {
        SceneFlowTest::SetUp();
        app.matchWins = 5;
    }

    static void press(Key key) { dispatchEvent(testing_support::keyPressedEvent(key)); }

    // Plays the current round to the given end: every tank but the winner's
    // is destroyed (all of them for a draw, winner 0); then on to what follows.
    static void finishRound(int winner) {
        GameScene* round = until<GameScene>();
        ASSERT_NE(round, nullptr);
        for (auto& object : round->sim.objects) {
            if (auto* tank = dynamic_cast<Player*>(object.get())) {
                tank->dead = tank->number != winner;
            }
        }
        for (int tick = 0; tick < 400 && current<GameScene>() == round; ++tick) {
            pass();
        }
        ASSERT_NE(current<Transition>(), nullptr) << "a finished round hands over";
    }
};

std::string scoreText(const std::vector<BannerWord>& words) {
    std::ostringstream text;
    for (const BannerWord& word : words) {
        text << word.text << ";";
    }
    return text.str();
}

} // namespace

TEST_F(MatchFlow, MoreGameModesLeadsToAMatchOfTheChosenLength) {
    app.currentScene = std::make_unique<MenuScene>();
    pass(60);
    press(Key::Down); // "More Game Modes"
    pass();
    press(Key::Enter);
    auto* menu = current<MenuScene>();
    ASSERT_NE(menu->submenu, nullptr);
    EXPECT_EQ(menu->submenu->menu->title, "More Game Modes");
    pass(40);
    press(Key::Down); // "Match"
    press(Key::Down); // "Replays"
    press(Key::Down); // "First to"
    pass();
    press(Key::Enter);
    EXPECT_EQ(app.matchWins, 10);
    press(Key::Right);
    EXPECT_EQ(app.matchWins, 3) << "the arrows step through the choice too";
    press(Key::Up); // "Replays"
    press(Key::Up); // "Match"
    pass();
    press(Key::Enter);

    auto* selection = until<TankChooseMenuScene>();
    ASSERT_NE(selection, nullptr) << "the whole menu slid away into the join screen";
    ASSERT_NE(selection->match, nullptr);
    EXPECT_EQ(selection->modeTitle, "Match");
    EXPECT_EQ(selection->match->target, 3);
    EXPECT_EQ(selection->escapeAction, "null");
}

TEST_F(MatchFlow, MatchToThreeCountsWinsNotDrawsAndEndsOnTheMenu) {
    seedRandom(21);
    auto match = std::make_shared<Match>(3);
    app.currentScene = std::make_unique<TankChooseMenuScene>(match, 0);
    press(Key::Space);
    press(Key::RControl);

    finishRound(1);
    EXPECT_EQ(match->wins, (std::array<int, 4>{1, 0, 0, 0}));

    // The players stay joined: the next countdown runs by itself.
    auto* next = until<TankChooseMenuScene>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->match, match);
    EXPECT_TRUE(next->joined[0] && next->joined[1]);
    finishRound(0); // a draw
    EXPECT_EQ(match->wins, (std::array<int, 4>{1, 0, 0, 0})) << "a draw counts for nobody";

    // Between rounds: Green leaves, Blue joins.
    next = until<TankChooseMenuScene>();
    ASSERT_NE(next, nullptr);
    press(Key::RControl);
    press(Key::H);
    GameScene* round = until<GameScene>();
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->sim.joined, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_TRUE(round->pausable());
    finishRound(3);
    finishRound(1);
    EXPECT_EQ(match->wins, (std::array<int, 4>{2, 0, 1, 0}));
    // Green played a round: shown with no wins; Purple never played.
    ASSERT_NE(until<GameScene>(), nullptr);
    EXPECT_EQ(scoreText(current<GameScene>()->bannerLine()), "Red 2;Green 0;Blue 1;");
    EXPECT_FALSE(match->over());

    finishRound(1);
    EXPECT_EQ(match->champion(), 1);
    auto* end = until<MatchOverScene>(300);
    ASSERT_NE(end, nullptr) << "the third win ends the match";
    EXPECT_EQ(end->match, match);
    EXPECT_EQ(end->escapeAction, "menu");
    pass(60);
    EXPECT_EQ(current<MatchOverScene>(), end);
    press(Key::H); // any fire key
    pass();
    EXPECT_NE(current<MenuScene>(), nullptr);
}

TEST_F(MatchFlow, MatchOverScreenReturnsToTheMenuByItself) {
    auto match = std::make_shared<Match>(3);
    match->joined = {true, true, false, false};
    match->record(2);
    app.currentScene = std::make_unique<MatchOverScene>(match);
    app.audio = true;
    pass();
    EXPECT_EQ(voicesOf("match-end"), 1);
    app.audio = false;
    pass(8 * 60 - 2);
    EXPECT_NE(current<MatchOverScene>(), nullptr);
    pass(1);
    EXPECT_NE(current<MenuScene>(), nullptr);
}

// While paused nothing of the round moves; resumed, it goes on exactly as a
// twin round that was never paused.
TEST_F(MatchFlow, PauseFreezesTheRoundAndResumeLosesNothing) {
    const auto makeRound = [] {
        seedRandom(33);
        auto match = std::make_shared<Match>(5);
        auto selection = std::make_unique<TankChooseMenuScene>(match, 0);
        selection->joined = {true, true, true, false};
        return selection;
    };
    // Both rounds are made from the same seed by their join screens.
    app.currentScene = makeRound();
    GameScene* paused = until<GameScene>();
    ASSERT_NE(paused, nullptr);
    std::unique_ptr<Scene> pausedOwner = std::move(app.currentScene);
    app.currentScene = makeRound();
    GameScene* twin = until<GameScene>();
    ASSERT_NE(twin, nullptr);
    std::unique_ptr<Scene> twinOwner = std::move(app.currentScene);

    // Drive and fire for a while, so that bullets and lights are about.
    const Key held[] = {Key::W, Key::D, Key::Up, Key::I, Key::L, Key::Space, Key::H};
    const auto state = [](const GameScene& round) {
        std::ostringstream out;
        out.precision(17);
        out << round.sim.powerupTimer << ' ' << round.sim.endCountdown << ' ' << round.bannerHold
            << ' ' << static_cast<int>(round.sim.roundState) << ' ' << round.sim.objects.size()
            << '\n';
        for (const auto& object : round.sim.objects) {
            if (const auto* tank = dynamic_cast<const Player*>(object.get())) {
                out << "tank " << tank->x << ' ' << tank->y << ' ' << tank->angle << ' '
                    << tank->cooldown << ' ' << tank->dead << '\n';
            } else if (const auto* bullet = dynamic_cast<const Bullet*>(object.get())) {
                out << "bullet " << bullet->x << ' ' << bullet->y << ' ' << bullet->vx << ' '
                    << bullet->lifetime << '\n';
            } else if (const auto* light = dynamic_cast<const Light*>(object.get())) {
                out << "light " << int(light->colour.a) << '\n';
            }
        }
        return out.str();
    };
    // The rounds share rand(): each runs from the same point of it.
    const unsigned playSeed = 77;
    const int before = 6;
    const int after = 60;
    std::vector<std::string> expected;
    seedRandom(playSeed);
    for (Key key : held) {
        twin->keyPressed(key);
    }
    for (int tick = 0; tick < before + after; ++tick) {
        if (tick == before) {
            twin->keyReleased(Key::D); // let go while the other round is paused
        }
        twin->update();
        expected.push_back(state(*twin));
    }

    seedRandom(playSeed);
    for (Key key : held) {
        paused->keyPressed(key);
    }
    for (int tick = 0; tick < before; ++tick) {
        paused->update();
        ASSERT_EQ(state(*paused), expected[tick]);
    }
    ASSERT_NE(expected[before - 1].find("bullet"), std::string::npos) << "shots are in flight";
    ASSERT_NE(expected[before - 1].find("light"), std::string::npos) << "and their flashes";

    paused->keyPressed(Key::Escape);
    ASSERT_NE(paused->pauseMenu, nullptr);
    const std::string frozen = state(*paused);
    paused->keyReleased(Key::D);   // a key let go under the menu
    paused->keyPressed(Key::Down); // goes to the menu, not to a tank
    paused->keyPressed(Key::Up);
    for (int tick = 0; tick < 120; ++tick) {
        paused->update();
    }
    EXPECT_EQ(state(*paused), frozen) << "the round does not advance while paused";

    paused->keyPressed(Key::Enter); // "Resume"
    EXPECT_TRUE(paused->pauseMenu->closing);
    for (int tick = before; tick < before + after; ++tick) {
        paused->update();
        ASSERT_EQ(state(*paused), expected[tick]) << "tick " << tick - before << " after resuming";
    }
    EXPECT_EQ(paused->pauseMenu, nullptr) << "the menu has slid away";
}

TEST_F(MatchFlow, LeavingFromThePauseMenuReturnsToTheMainMenu) {
    seedRandom(9);
    auto match = std::make_shared<Match>(5);
    auto selection = std::make_unique<TankChooseMenuScene>(match, 0);
    selection->joined = {true, false, false, true};
    app.currentScene = std::move(selection);
    GameScene* round = until<GameScene>();
    ASSERT_NE(round, nullptr);
    press(Key::Escape);
    ASSERT_NE(round->pauseMenu, nullptr);
    EXPECT_EQ(app.nextScene, nullptr) << "Escape pauses; it does not leave";
    press(Key::Escape);
    pass(60);
    EXPECT_EQ(round->pauseMenu, nullptr) << "a second Escape resumes";

    press(Key::Escape);
    pass(30);
    press(Key::Down); // "Leave Match"
    pass();
    press(Key::Enter);
    pass();
    EXPECT_NE(current<MenuScene>(), nullptr);
}

// Quick Play's rounds keep Escape for the menu and know nothing of scores.
TEST_F(MatchFlow, QuickPlayRoundsAreNotPausable) {
    seedRandom(4);
    auto selection =
        std::make_unique<TankChooseMenuScene>("quick-play-transition", "Quick Play", 0);
    selection->joined = {true, true, false, false};
    app.currentScene = std::move(selection);
    GameScene* round = until<GameScene>();
    ASSERT_NE(round, nullptr);
    EXPECT_FALSE(round->pausable());
    EXPECT_EQ(round->escapeAction, "menu");
    EXPECT_FALSE(round->bannerLine);
    EXPECT_FALSE(round->makeSuccessor);
    press(Key::Escape);
    EXPECT_EQ(round->pauseMenu, nullptr);
    pass();
    EXPECT_NE(current<MenuScene>(), nullptr);
}
