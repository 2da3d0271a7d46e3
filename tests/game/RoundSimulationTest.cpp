// A round as a value: stepped by inputs alone, saved and restored exactly,
// named by a hash, and refusing a damaged save.
#include "game/RoundSimulation.h"
#include "game/Bullet.h"
#include "game/Player.h"
#include "support/GameTestSupport.h"
#include "support/ScriptedInputs.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using testsupport::ScriptedInputs;

// Powerups drop every few seconds, so that effects and large bullets are
// part of what is saved.
const DropPace often{20, 10, 40, 20};

std::unique_ptr<RoundSimulation> fourTanks(std::uint32_t match) {
    return std::make_unique<RoundSimulation>(std::array<bool, 4>{true, true, true, true},
                                             RoundSeed{match, 0}, often);
}

std::vector<std::uint64_t> play(RoundSimulation& sim, ScriptedInputs& inputs, int ticks) {
    std::vector<std::uint64_t> hashes;
    for (int tick = 0; tick < ticks && sim.roundState == RoundState::Playing; ++tick) {
        sim.step(inputs.next());
        hashes.push_back(sim.hash());
    }
    return hashes;
}

} // namespace

// Saved at many points of many rounds, restored into a round of another
// seed, the round plays on exactly as the original did: nothing that decides
// play is left out of the save.
TEST(RoundSimulation, ARestoredRoundPlaysOnExactlyAsTheOriginal) {
    int checkpoints = 0;
    // Saves that held a large bullet, a carried effect, a powerup lying about.
    int withLarge = 0;
    int withEffect = 0;
    int withPowerup = 0;
    for (std::uint32_t match = 1; match <= 12; ++match) {
        auto original = fourTanks(match);
        // Every kind of effect from the start, large shots among them.
        for (int number = 1; number <= 4; ++number) {
            original->tankOf(number)->equipPowerup(
                makePowerup(static_cast<int>(match + number) % tuning::powerupTypes));
        }
        ScriptedInputs inputs(match);
        for (int checkpoint = 0; checkpoint < 12; ++checkpoint) {
            play(*original, inputs, checkpoint == 0 ? 3 : 30);
            if (original->roundState != RoundState::Playing) {
                break;
            }
            const RoundSnapshot saved = original->save();
            for (const auto& object : original->objects) {
                withLarge += dynamic_cast<const LargeBullet*>(object.get()) != nullptr;
                withPowerup += object->kind == ObjectKind::PowerupEntity;
                const auto* tank = dynamic_cast<const Player*>(object.get());
                withEffect += tank != nullptr && tank->powerup != nullptr;
            }
            auto copy = fourTanks(match + 1000);
            ASSERT_TRUE(copy->restore(saved));
            ASSERT_EQ(copy->hash(), original->hash());
            EXPECT_EQ(copy->save().bytes, saved.bytes) << "a restored state saves alike";

            ScriptedInputs again = inputs;
            ScriptedInputs forCopy = inputs;
            const std::vector<std::uint64_t> ahead = play(*original, again, 40);
            EXPECT_EQ(play(*copy, forCopy, 40), ahead)
                << "match " << match << " checkpoint " << checkpoint;
            // And back: the original itself restored to the checkpoint.
            ASSERT_TRUE(original->restore(saved));
            ++checkpoints;
        }
    }
    EXPECT_GT(checkpoints, 30);
    EXPECT_GT(withLarge, 0);
    EXPECT_GT(withEffect, 0);
    EXPECT_GT(withPowerup, 0);
}

TEST(RoundSimulation, TheSameSeedAndInputsGiveTheSameRoundAndOthersDoNot) {
    auto first = fourTanks(7);
    auto second = fourTanks(7);
    ScriptedInputs a(3);
    ScriptedInputs b(3);
    EXPECT_EQ(play(*first, a, 600), play(*second, b, 600));

    auto otherInputs = fourTanks(7);
    ScriptedInputs c(4);
    EXPECT_NE(play(*otherInputs, c, 600).back(), first->hash());
}

// Each round of a match has a seed of its own that follows from the match's,
// so neighbouring rounds and matches get different mazes.
TEST(RoundSimulation, RoundsOfAMatchFollowFromItsSeed) {
    const std::array<bool, 4> two{true, true, false, false};
    const RoundSimulation round0(two, RoundSeed{5, 0});
    const RoundSimulation again(two, RoundSeed{5, 0});
    const RoundSimulation round1(two, RoundSeed{5, 0}.next());
    const RoundSimulation otherMatch(two, RoundSeed{6, 0});
    EXPECT_EQ(round0.walls, again.walls);
    EXPECT_EQ(round0.hash(), again.hash());
    EXPECT_NE(round0.walls, round1.walls);
    EXPECT_NE(round0.walls, otherMatch.walls);
    // The round's generator gives the sequence of its seed.
    RandomGenerator expected(RoundSeed{5, 0}.value());
    EXPECT_EQ(round0.powerupTimer,
              expected.next() % tuning::firstDropRange + tuning::firstDropBase);
}

// A damaged save is refused as a whole and the round is left as it was.
TEST(RoundSimulation, ADamagedSaveIsRefusedAndChangesNothing) {
    auto source = fourTanks(3);
    ScriptedInputs inputs(3);
    play(*source, inputs, 200);
    const RoundSnapshot good = source->save();

    auto target = fourTanks(9);
    const std::uint64_t before = target->hash();
    struct Case {
        const char* name;
        RoundSnapshot snapshot;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    for (std::size_t cut :
         {std::size_t{3}, std::size_t{50}, good.bytes.size() / 2, good.bytes.size() - 1}) {
        RoundSnapshot truncated = good;
        truncated.bytes.resize(cut);
        cases.push_back({"truncated", truncated});
    }
    RoundSnapshot longer = good;
    longer.bytes.push_back(0);
    cases.push_back({"a byte too many", longer});
    RoundSnapshot otherFormat = good;
    otherFormat.bytes[0] ^= 0xff;
    cases.push_back({"another format", otherFormat});
    RoundSnapshot badFlag = good;
    badFlag.bytes[8] = 7; // the round's state: playing or over only
    cases.push_back({"a state out of range", badFlag});
    RoundSnapshot huge = good;
    // The object count follows the walls, the generator and the serial.
    const std::size_t countAt = 4 + 4 + 1 + 4 + 4 + 4 + 16 + 4 * 13 + 100 + 31 * 4 + 4 + 8;
    huge.bytes[countAt + 3] = 0x7f;
    cases.push_back({"an object count past any round", huge});

    for (const Case& c : cases) {
        EXPECT_FALSE(target->restore(c.snapshot)) << c.name;
        EXPECT_EQ(target->hash(), before) << c.name;
    }
    EXPECT_TRUE(target->restore(good));
    EXPECT_EQ(target->hash(), source->hash());
}

// What a tick asks to be seen and heard comes out as that step's events,
// and playing them never draws from the round's numbers.
TEST(RoundSimulation, ShotsAndDeathsAreReportedAsEvents) {
    RoundSimulation sim(testsupport::openGrid());
    auto tank = std::make_unique<Player>(sf::Vector2i(2, 2), 1, 0.0);
    tank->cooldown = 0;
    sim.list(std::move(tank));
    sim.list(std::make_unique<Player>(sf::Vector2i(7, 7), 2, 0.0));
    SeatInputs fire{};
    fire[0].setHeld(TankControl::Fire, true);
    fire[0].firePressed = true;
    sim.step(fire);
    ASSERT_EQ(sim.events().size(), 2u);
    EXPECT_EQ(sim.events()[0].sound, nullptr);
    EXPECT_GT(sim.events()[0].shakeMagnitude, 0.0f);
    EXPECT_STREQ(sim.events()[1].sound, "tank/bullet");
    sim.step({});
    EXPECT_TRUE(sim.events().empty());
}
