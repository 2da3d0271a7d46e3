/*
 * Tests how a requested scene becomes the current one: changeScene makes it pending, and
 * swapScenes installs it and destroys the scenes that were replaced. Probe scenes count their
 * destruction in an int passed to them, which shows the moment at which ownership ends.
 */
#include "TestSupport.h"
#include "app/AppState.h"
#include "app/Loop.h"

#include <gtest/gtest.h>

namespace {

using testing_support::ProbeScene;

class SceneHandOver : public ::testing::Test {
protected:
    void TearDown() override {
        app.currentScene.reset();
        app.nextScene.reset();
    }
};

} // namespace

TEST_F(SceneHandOver, SecondRequestDestroysTheFirstAtTheEndOfThePass) {
    int firstDestroyed = 0, secondDestroyed = 0;
    auto* first = new ProbeScene(&firstDestroyed);
    auto* second = new ProbeScene(&secondDestroyed);
    changeScene(first);
    changeScene(second);
    EXPECT_EQ(app.nextScene.get(), second);
    // Once replaced, the first scene no longer counts as installed, although it is still alive.
    EXPECT_FALSE(isInstalledScene(first));
    // The first may be the very scene making the second request: it lives on
    // until the pass ends.
    EXPECT_EQ(firstDestroyed, 0);
    swapScenes();
    EXPECT_EQ(firstDestroyed, 1);
    EXPECT_EQ(app.currentScene.get(), second);
    EXPECT_EQ(app.nextScene, nullptr);
    EXPECT_EQ(secondDestroyed, 0);
}

TEST_F(SceneHandOver, AReplacedSceneAskedForAgainIsKept) {
    int firstDestroyed = 0, secondDestroyed = 0;
    auto* first = new ProbeScene(&firstDestroyed);
    changeScene(first);
    changeScene(new ProbeScene(&secondDestroyed));
    // This takes the first scene back from those waiting to be destroyed, so the swap may delete
    // only the second.
    changeScene(first);
    swapScenes();
    EXPECT_EQ(app.currentScene.get(), first);
    EXPECT_EQ(firstDestroyed, 0);
    EXPECT_EQ(secondDestroyed, 1);
}

TEST_F(SceneHandOver, RequestingThePendingSceneAgainKeepsIt) {
    int destroyed = 0;
    auto* scene = new ProbeScene(&destroyed);
    changeScene(scene);
    // Treating the same pointer as a replacement would destroy the scene that is still pending.
    changeScene(scene);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(app.nextScene.get(), scene);
}

TEST_F(SceneHandOver, HeldScenesAreReleasedOnlyWhenNotInstalled) {
    int destroyed = 0;
    auto* pending = new ProbeScene(&destroyed);
    changeScene(pending);
    // A pending scene belongs to the loop, so this call must leave it alone. The scene released
    // below is in neither slot and is deleted.
    releaseHeldScene(pending);
    EXPECT_EQ(destroyed, 0);
    releaseHeldScene(new ProbeScene(&destroyed));
    EXPECT_EQ(destroyed, 1);
}

TEST_F(SceneHandOver, SceneRequestedDuringAPassIsInstalledAtItsEnd) {
    int oldDestroyed = 0;
    auto* old = new ProbeScene(&oldDestroyed);
    app.currentScene.reset(old);
    auto* successor = new ProbeScene;
    old->onUpdate = [&] { changeScene(successor); };

    LoopCounters counters;
    // Three and a half steps hold three whole ticks, and the spare half keeps rounding from
    // changing that count.
    app.accumulator = tickStep * 3.5f;
    EXPECT_EQ(runDueTicks(counters), 3);
    // The old scene runs the whole pass; the successor waits for the swap.
    EXPECT_EQ(old->updates, 3);
    EXPECT_EQ(successor->updates, 0);
    EXPECT_EQ(app.currentScene.get(), old);

    sf::Event escape;
    escape.type = sf::Event::KeyPressed;
    escape.key.code = sf::Keyboard::Q;
    // A key event sent after the request but before the swap still goes to the old scene.
    dispatchEvent(escape);
    EXPECT_EQ(old->keys.size(), 1u);

    swapScenes();
    EXPECT_EQ(oldDestroyed, 1);
    EXPECT_EQ(app.currentScene.get(), successor);
}
