#include "support/TestSupport.h"
#include "app/AppState.h"
#include "app/HeldUntilHandOver.h"
#include "app/Loop.h"

#include <gtest/gtest.h>

namespace {

using testing_support::ProbeScene;

class SceneHandOver : public ::testing::Test {
protected:
    void TearDown() override { releaseScenes(); }
};

} // namespace

TEST_F(SceneHandOver, SecondRequestDestroysTheFirstAtTheEndOfThePass) {
    int firstDestroyed = 0, secondDestroyed = 0;
    auto first = std::make_unique<ProbeScene>(&firstDestroyed);
    auto second = std::make_unique<ProbeScene>(&secondDestroyed);
    const Scene* firstRaw = first.get();
    const Scene* secondRaw = second.get();
    changeScene(std::move(first));
    changeScene(std::move(second));
    EXPECT_EQ(app.nextScene.get(), secondRaw);
    EXPECT_FALSE(isInstalledScene(firstRaw));
    // The first may be the very scene making the second request: it lives on
    // until the pass ends.
    EXPECT_EQ(firstDestroyed, 0);
    swapScenes();
    EXPECT_EQ(firstDestroyed, 1);
    EXPECT_EQ(app.currentScene.get(), secondRaw);
    EXPECT_EQ(app.nextScene, nullptr);
    EXPECT_EQ(secondDestroyed, 0);
}

// A scene kept for later belongs to its holder until the hand-over and is
// only watched afterwards: usable while the loop has it, never again once a
// later request has replaced it.
TEST_F(SceneHandOver, HeldSceneIsOwnedUntilHandedOverThenOnlyObserved) {
    int destroyed = 0;
    {
        HeldUntilHandOver<ProbeScene> held(std::make_unique<ProbeScene>(&destroyed));
        EXPECT_NE(held.get(), nullptr);
        EXPECT_FALSE(held.handedOver());
    }
    EXPECT_EQ(destroyed, 1) << "never handed over: destroyed with its holder";

    destroyed = 0;
    auto held =
        std::make_unique<HeldUntilHandOver<ProbeScene>>(std::make_unique<ProbeScene>(&destroyed));
    ProbeScene* scene = held->get();
    held->handOver();
    EXPECT_EQ(app.nextScene.get(), scene);
    EXPECT_TRUE(held->installed());
    EXPECT_EQ(held->get(), scene);
    held->handOver(); // nothing left to hand over
    EXPECT_EQ(app.nextScene.get(), scene);
    swapScenes();
    EXPECT_EQ(held->get(), scene) << "current now, still the loop's";

    // Replaced: it waits for the end of the pass and must not be used.
    changeScene(std::make_unique<ProbeScene>());
    swapScenes();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(held->get(), nullptr);
    EXPECT_TRUE(held->lost());
    held.reset();
    EXPECT_EQ(destroyed, 1) << "the holder only watched it";
}

TEST_F(SceneHandOver, HeldSceneReplacedInThePassOfItsHandOverIsLost) {
    int destroyed = 0;
    HeldUntilHandOver<ProbeScene> held(std::make_unique<ProbeScene>(&destroyed));
    held.handOver();
    changeScene(std::make_unique<ProbeScene>());
    EXPECT_EQ(held.get(), nullptr);
    EXPECT_TRUE(held.lost());
    EXPECT_EQ(destroyed, 0) << "destroyed at the end of the pass, not before";
    destroyReplacedScenes();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(held.get(), nullptr);
}

TEST_F(SceneHandOver, SceneRequestedDuringAPassIsInstalledAtItsEnd) {
    int oldDestroyed = 0;
    auto* old = new ProbeScene(&oldDestroyed);
    app.currentScene.reset(old);
    auto successor = std::make_unique<ProbeScene>();
    ProbeScene* successorRaw = successor.get();
    old->onUpdate = [&] {
        if (successor) {
            changeScene(std::move(successor));
        }
    };

    LoopCounters counters;
    app.accumulator = tickStep * 3.5f;
    EXPECT_EQ(runDueTicks(counters), 3);
    // The old scene runs the whole pass; the successor waits for the swap.
    EXPECT_EQ(old->updates, 3);
    EXPECT_EQ(successorRaw->updates, 0);
    EXPECT_EQ(app.currentScene.get(), old);

    sf::Event escape;
    escape.type = sf::Event::KeyPressed;
    escape.key.code = sf::Keyboard::Q;
    dispatchEvent(escape);
    EXPECT_EQ(old->keys.size(), 1u);

    swapScenes();
    EXPECT_EQ(oldDestroyed, 1);
    EXPECT_EQ(app.currentScene.get(), successorRaw);
}
