/*
 * Plays one round at a quick drop pace and follows it into the next round. The expected timers
 * come from separate generators given the same seed as the round, so the checks hold only while
 * the timer is the first number drawn. Once every object is dead the round ends, and the round
 * waiting inside the Transition must carry the same pace.
 */
#include "app/Loop.h"
#include "app/Random.h"
#include "game/PowerupEntity.h"
#include "scenes/GameScene.h"
#include "scenes/Transition.h"
#include "support/GameTestSupport.h"

#include <gtest/gtest.h>

namespace {

class DropPaceTest : public testsupport::QuietTest {
protected:
    void TearDown() override {
        app.nextScene.reset();
        app.currentScene.reset();
    }
};

} // namespace

// A round at its own pace draws its timers from the same numbers as a round
// at the normal one, only from other ranges; the round that follows it
// directly keeps the pace.
TEST_F(DropPaceTest, PowerupsDropAtTheRoundsPaceAndTheNextRoundKeepsIt) {
    const DropPace pace{5, 3, 20, 4};
    const RoundSeed seed{9, 0};
    // Both rounds below share this seed, so one draw predicts both timers; only the range and base
    // applied to it differ.
    const int firstDraw = RandomGenerator(seed.value()).next();
    GameScene normal(true, true, false, false, "", DropPace{}, seed);
    EXPECT_EQ(normal.sim.powerupTimer, firstDraw % tuning::firstDropRange + tuning::firstDropBase);

    GameScene scene(true, true, false, false, "", pace, seed);
    ASSERT_EQ(scene.sim.powerupTimer, firstDraw % pace.firstRange + pace.firstBase);
    std::vector<int> drops;
    for (int tick = 1; tick <= 200; ++tick) {
        const bool due = scene.sim.powerupTimer == 1;
        const int laterDraw = RandomGenerator(1000 + tick).next();
        // Reseeding before each update makes the timer redraw the first number of that tick,
        // whatever earlier ticks have drawn.
        scene.sim.random.seed(1000 + tick);
        scene.update();
        if (due) {
            drops.push_back(tick);
            ASSERT_EQ(scene.sim.powerupTimer, laterDraw % pace.laterRange + pace.laterBase);
            ASSERT_NE(dynamic_cast<PowerupEntity*>(scene.sim.objects.back().get()), nullptr);
        }
    }
    ASSERT_GE(drops.size(), 8u);
    EXPECT_GE(drops[0], pace.firstBase);
    EXPECT_LT(drops[0], pace.firstBase + pace.firstRange);
    for (std::size_t i = 1; i < drops.size(); ++i) {
        EXPECT_GE(drops[i] - drops[i - 1], pace.laterBase);
        EXPECT_LT(drops[i] - drops[i - 1], pace.laterBase + pace.laterRange);
    }

    // With no tank left the round is decided, and its empty match end action asks for another
    // round instead of a named scene.
    for (auto& object : scene.sim.objects) {
        object->dead = true;
    }
    for (int tick = 0; tick < 200 && !app.nextScene; ++tick) {
        scene.update();
    }
    auto* transition = dynamic_cast<Transition*>(app.nextScene.get());
    ASSERT_NE(transition, nullptr);
    auto* next = dynamic_cast<GameScene*>(transition->next.get());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->sim.dropPace.firstBase, pace.firstBase);
    EXPECT_EQ(next->sim.dropPace.laterRange, pace.laterRange);
    EXPECT_GE(next->sim.powerupTimer, pace.firstBase);
    EXPECT_LT(next->sim.powerupTimer, pace.firstBase + pace.firstRange);
}
