// Computer players in the game itself: the join screen's computer slots, the
// rounds that think for them, and a match that keeps them from round to round.
#include "app/AppState.h"
#include "app/Loop.h"
#include "app/Random.h"
#include "game/CpuPlayer.h"
#include "game/Match.h"
#include "game/Player.h"
#include "scenes/GameScene.h"
#include "scenes/TankChooseMenuScene.h"
#include "scenes/Transition.h"

#include "support/FrontEndTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Key = sf::Keyboard::Key;

class ComputerSlots : public SceneFlowTest {
protected:
    static void press(Key key) { dispatchEvent(testing_support::keyPressedEvent(key)); }
    static void release(Key key) { dispatchEvent(testing_support::keyReleasedEvent(key)); }

    // Who holds each slot: 'P' a person, 'C' the computer, '-' nobody.
    static std::string slots(const TankChooseMenuScene& selection) {
        std::string held;
        for (int i = 0; i < 4; ++i) {
            held += selection.joined[i] ? 'P' : selection.computer[i] ? 'C' : '-';
        }
        return held;
    }
};

// Where the tanks are, tick by tick, in a round of a person against the
// computer; `pokeComputer` also presses the computer's tank's keys.
std::vector<double> trailOfRound(bool pokeComputer) {
    seedRandom(17);
    GameScene round(true, true, false, false, "trail-over");
    round.giveToComputer(2, CpuLevel::Hard);
    std::vector<double> trail;
    for (int tick = 0; tick < 600 && round.sim.roundState == RoundState::Playing; ++tick) {
        if (pokeComputer) {
            const Key keys[] = {Key::Up, Key::Left, Key::RControl};
            round.keyPressed(keys[tick % 3]);
            round.keyReleased(keys[(tick + 2) % 3]);
            round.controllerPressed(2, PadInput::Down);
        }
        round.update();
        for (const auto& object : round.sim.objects) {
            if (const auto* tank = dynamic_cast<const Player*>(object.get())) {
                trail.insert(trail.end(), {double(tank->number), tank->x, tank->y, tank->angle});
            }
        }
    }
    return trail;
}

} // namespace

TEST_F(ComputerSlots, DigitsGiveEmptySlotsToTheComputerAndFireTakesThemOver) {
    app.currentScene =
        std::make_unique<TankChooseMenuScene>("quick-play-transition", "Quick Play", 0);
    auto* selection = current<TankChooseMenuScene>();
    struct Step {
        Key key;
        const char* slotsAfter;
    };
    const std::vector<Step> steps = {
        {Key::Num2, "-C--"},     // the computer takes Green
        {Key::Num3, "-CC-"},     // and Blue
        {Key::Num3, "-C--"},     // Blue is empty again
        {Key::Space, "PC--"},    // Red joins
        {Key::Num1, "PC--"},     // a person's slot is not the computer's to take
        {Key::RControl, "PP--"}, // Green's fire key takes the slot over
        {Key::RControl, "P---"}, // and leaves it empty
        {Key::Numpad1, "P---"},  // only the main row's digits count
    };
    for (const Step& step : steps) {
        press(step.key);
        release(step.key);
        EXPECT_EQ(slots(*selection), step.slotsAfter) << "after key " << step.key;
    }

    // One person and one computer start a round; the computer alone never does.
    press(Key::Space); // Red leaves
    press(Key::Num4);
    for (int tick = 0; tick < 200; ++tick) {
        pass();
    }
    EXPECT_EQ(selection->countdown, 0);
    EXPECT_FALSE(selection->startingGame.holds());
    press(Key::Space);
    app.cpuLevel = 2;
    GameScene* round = until<GameScene>();
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->sim.joined, (std::array<bool, 4>{true, false, false, true}));
    ASSERT_NE(round->computerPlayers[3], nullptr);
    EXPECT_EQ(round->computerPlayers[3]->level(), CpuLevel::Hard);
    EXPECT_EQ(round->computerPlayers[0], nullptr);
    EXPECT_TRUE((round->computerPlayers[4 - 1] != nullptr));
    EXPECT_FALSE((round->computerPlayers[1 - 1] != nullptr));
}

TEST_F(ComputerSlots, ControllerButtonsAddAndRemoveComputerPlayers) {
    app.currentScene =
        std::make_unique<TankChooseMenuScene>("quick-play-transition", "Quick Play", 0);
    auto* selection = current<TankChooseMenuScene>();
    selection->controllerPressed(1, PadInput::Fire); // Red joins by controller
    const std::vector<std::pair<PadInput, const char*>> steps = {
        {PadInput::AddCpu, "PC--"},    {PadInput::AddCpu, "PCC-"},
        {PadInput::AddCpu, "PCCC"},    {PadInput::AddCpu, "PCCC"}, // no slot left
        {PadInput::RemoveCpu, "PCC-"}, {PadInput::RemoveCpu, "PC--"},
        {PadInput::RemoveCpu, "P---"}, {PadInput::RemoveCpu, "P---"}, // none to remove
    };
    for (const auto& [input, after] : steps) {
        selection->controllerPressed(1, input);
        selection->controllerReleased(1, input);
        EXPECT_EQ(slots(*selection), after);
    }
}

// The computer drives its own tank: the round thinks for it every tick, and
// nobody's keys or controller reach it.
TEST_F(ComputerSlots, TheComputersTankAnswersOnlyToItsBrain) {
    const std::vector<double> quiet = trailOfRound(false);
    const std::vector<double> poked = trailOfRound(true);
    EXPECT_EQ(quiet, poked);
    // It drove: the computer's tank is not where it started.
    ASSERT_GE(quiet.size(), 8u);
    const std::size_t lastOfComputer = quiet.size() - 4;
    EXPECT_EQ(quiet[lastOfComputer], 2.0);
    EXPECT_TRUE(quiet[lastOfComputer + 1] != quiet[5] || quiet[lastOfComputer + 2] != quiet[6]);

    // A Hard computer beats a person who never moves.
    seedRandom(23);
    GameScene round(true, true, false, false, "still-over");
    round.giveToComputer(2, CpuLevel::Hard);
    for (int tick = 0; tick < 60 * 60 && round.sim.roundState == RoundState::Playing; ++tick) {
        round.update();
    }
    EXPECT_EQ(round.sim.roundState, RoundState::RoundOver);
    EXPECT_EQ(round.sim.winner, 2);
}

TEST_F(ComputerSlots, AMatchKeepsItsComputerPlayersUntilAPersonTakesOver) {
    seedRandom(31);
    auto match = std::make_shared<Match>(5);
    app.currentScene = std::make_unique<TankChooseMenuScene>(match, 0);
    press(Key::Space);
    press(Key::Num3);
    GameScene* round = until<GameScene>();
    ASSERT_NE(round, nullptr);
    ASSERT_NE(round->computerPlayers[2], nullptr);
    for (auto& object : round->sim.objects) {
        if (auto* tank = dynamic_cast<Player*>(object.get())) {
            tank->dead = tank->number != 3;
        }
    }
    auto* next = until<TankChooseMenuScene>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(match->wins, (std::array<int, 4>{0, 0, 1, 0})) << "the computer's win counts";
    EXPECT_EQ(slots(*next), "P-C-") << "the same players, the computer among them";

    // The join screen came in while the guard ran out: Blue's fire key now
    // makes Blue a person's tank.
    ASSERT_EQ(next->joinGuard, 0);
    ASSERT_FALSE(next->startingGame.holds());
    press(Key::H);
    EXPECT_EQ(slots(*next), "P-P-");
    round = until<GameScene>();
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->computerPlayers[2], nullptr);
    EXPECT_FALSE((round->computerPlayers[3 - 1] != nullptr));
}
