// Scenes that keep another scene (a menu's pending scene, the selection's
// round) hand it over and may go on running in the same pass. The scene they
// handed over can request its own successor before the pass ends, which
// replaces it: its holder must then leave it alone, and it goes once.
#include "app/AppState.h"
#include "app/Loop.h"
#include "app/Random.h"
#include "game/Player.h"
#include "scenes/GameScene.h"
#include "scenes/MenuScene.h"
#include "scenes/TankChooseMenuScene.h"
#include "scenes/Transition.h"
#include "support/TestRound.h"

#include "support/FrontEndTestSupport.h"
#include "support/TestSupport.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using Key = sf::Keyboard::Key;

// Requests its own successor on its `replaceOn`th update, the way a selection
// does when its round starts; nothing of it is touched after that request.
class SelfReplacingScene : public Scene {
public:
    SelfReplacingScene(int replaceOn, int* destroyed, int* successorDestroyed)
        : replaceOn(replaceOn), destroyed(destroyed), successorDestroyed(successorDestroyed) {}
    ~SelfReplacingScene() override { ++*destroyed; }
    void draw(sf::RenderTarget&) override {}
    void update() override {
        if (++updates == replaceOn) {
            changeScene(std::make_unique<ProbeScene>(successorDestroyed));
        }
    }

private:
    int updates = 0;
    int replaceOn;
    int* destroyed;
    int* successorDestroyed;
};

// The same for a round: it hands over to its successor, as a finished round
// does, on its `replaceOn`th update.
class SelfReplacingRound : public testsupport::TestRound {
public:
    SelfReplacingRound(int replaceOn, int* destroyed, int* successorDestroyed)
        : replaceOn(replaceOn), destroyed(destroyed), successorDestroyed(successorDestroyed) {}
    ~SelfReplacingRound() override { ++*destroyed; }
    void update() override {
        if (++updates == replaceOn) {
            changeScene(std::make_unique<ProbeScene>(successorDestroyed));
        }
    }
    void keyPressed(Key) override { ++*keysAfterDeath; }
    int* keysAfterDeath = nullptr;

private:
    int updates = 0;
    int replaceOn;
    int* destroyed;
    int* successorDestroyed;
};

class HeldSceneHandOver : public ::testing::Test {
protected:
    void SetUp() override {
        writeTestPictures();
        loadTestPictures();
        buildMenus();
        app.audio = false;
    }
    void TearDown() override { clearInstalledScenes(); }

    // Ticks of one pass: nothing is swapped in between.
    static void runPass(int ticks) {
        LoopCounters counters;
        app.accumulator = tickStep * (ticks + 0.5f);
        ASSERT_EQ(runDueTicks(counters), ticks);
    }

    static void drawFrame() {
        sf::RenderTexture frame;
        ASSERT_TRUE(frame.create(320, 200));
        app.currentScene->draw(frame);
    }

    testing_support::TempWorkingDir scratch;
};

sf::Event keyPress(Key key) {
    sf::Event event;
    event.type = sf::Event::KeyPressed;
    event.key = {};
    event.key.code = key;
    return event;
}

} // namespace

TEST_F(HeldSceneHandOver, MenuLeavesItsPendingSceneOnceThatHasReplacedItself) {
    int pendingGone = 0;
    int successorGone = 0;
    auto menu = std::make_unique<MenuScene>();
    menu->panelSlide = 0; // fully shown: the hand-over comes on the 44th tick
    menu->closeInto(std::make_unique<SelfReplacingScene>(50, &pendingGone, &successorGone));
    app.currentScene = std::move(menu);

    runPass(44);
    ASSERT_NE(app.nextScene, nullptr);
    runPass(10); // the pending scene replaced itself on the 50th
    EXPECT_EQ(pendingGone, 0) << "replaced, it goes when the pass ends";
    dispatchEvent(keyPress(Key::Space));
    drawFrame();
    swapScenes();
    EXPECT_EQ(pendingGone, 1) << "destroyed once, not again by the menu";
    EXPECT_EQ(successorGone, 0);
    releaseScenes();
    EXPECT_EQ(successorGone, 1);
}

TEST_F(HeldSceneHandOver, SelectionLeavesItsRoundOnceThatHasReplacedItself) {
    int roundGone = 0;
    int successorGone = 0;
    int keysAfterDeath = 0;
    auto selection =
        std::make_unique<TankChooseMenuScene>("quick-play-transition", "Quick Play", 0);
    auto owned = std::make_unique<SelfReplacingRound>(70, &roundGone, &successorGone);
    SelfReplacingRound* round = owned.get();
    round->keysAfterDeath = &keysAfterDeath;
    selection->startingGame.hold(std::move(owned));
    selection->startTicks = 1;
    app.currentScene = std::move(selection);

    runPass(59); // handed over on its 60th tick
    ASSERT_EQ(app.nextScene.get(), round);
    runPass(20); // the round replaced itself on its 70th update
    EXPECT_EQ(roundGone, 0) << "replaced, it goes when the pass ends";
    dispatchEvent(keyPress(Key::Space));
    EXPECT_EQ(keysAfterDeath, 0) << "a replaced round gets no more keys";
    drawFrame();
    swapScenes();
    EXPECT_EQ(roundGone, 1) << "destroyed once, not again by the selection";
    releaseScenes();
    EXPECT_EQ(successorGone, 1);
}

// "Quick Play", two players join and the round starts, all in one long
// catch-up pass: the menu hands the selection over, then the selection hands
// its round over, which replaces (and destroys) the selection while the menu
// is still the current scene.
TEST_F(HeldSceneHandOver, QuickPlayIntoARoundInOneLongPass) {
    seedRandom(3);
    auto menu = std::make_unique<MenuScene>();
    MenuScene* mainMenu = menu.get();
    app.currentScene = std::move(menu);
    runPass(60);                         // the panel settles
    dispatchEvent(keyPress(Key::Enter)); // "Quick Play"
    ASSERT_NE(dynamic_cast<TankChooseMenuScene*>(mainMenu->pendingScene.get()), nullptr);
    dispatchEvent(keyPress(Key::Space));
    dispatchEvent(keyPress(Key::RControl));
    runPass(150); // the menu hands over on tick 44, the selection on tick 150
    auto* round = dynamic_cast<GameScene*>(app.nextScene.get());
    ASSERT_NE(round, nullptr);
    runPass(10);
    dispatchEvent(keyPress(Key::Space));
    drawFrame();
    swapScenes();
    ASSERT_EQ(app.currentScene.get(), round);

    for (auto& object : round->sim.objects) {
        object->dead = true; // a draw on its next update
    }
    runPass(140); // 137 ticks after the draw the round runs "quick-play-transition"
    auto* transition = dynamic_cast<Transition*>(app.nextScene.get());
    ASSERT_NE(transition, nullptr);
    swapScenes();
    runPass(130);
    swapScenes();
    EXPECT_NE(dynamic_cast<TankChooseMenuScene*>(app.currentScene.get()), nullptr);
}

// A transition has handed its selection over; later in the same pass the
// main menu that selection hosts hands over a new selection, which replaces
// the first one while its hosted menu is still running.
TEST_F(HeldSceneHandOver, HostedMenuReplacingItsOwnSelectionAfterTheTransition) {
    seedRandom(5);
    auto owned = std::make_unique<TankChooseMenuScene>("quick-play-transition", "Quick Play", 0);
    TankChooseMenuScene* first = owned.get();
    app.currentScene = std::make_unique<Transition>(std::move(owned));
    runPass(122); // the transition hands the selection over on its 122nd update
    ASSERT_EQ(app.nextScene.get(), first);
    dispatchEvent(keyPress(Key::Escape)); // the main menu over the selection
    ASSERT_NE(first->hostedMenu, nullptr);
    dispatchEvent(keyPress(Key::Enter)); // its "Quick Play"
    Scene* second = first->hostedMenu->pendingScene.get();
    ASSERT_NE(dynamic_cast<TankChooseMenuScene*>(second), nullptr);
    runPass(2); // the menu hands the new selection over on its next update
    EXPECT_EQ(app.nextScene.get(), second);
    drawFrame();
    swapScenes();
    EXPECT_EQ(app.currentScene.get(), second);
    EXPECT_EQ(app.nextScene.get(), nullptr);
}

// The other order: the hosted menu hands its new selection over first, then
// the transition comes to its end later in the same pass. The player's
// choice stands: the transition does not put back the selection it held
// (which goes with it), and the new selection plays as any other.
TEST_F(HeldSceneHandOver, TransitionEndingAfterTheHostedMenuLeavesThePlayersChoice) {
    seedRandom(6);
    auto owned = std::make_unique<TankChooseMenuScene>("quick-play-transition", "Quick Play", 0);
    TankChooseMenuScene* selection = owned.get();
    app.currentScene = std::make_unique<Transition>(std::move(owned));
    runPass(120);
    swapScenes();
    dispatchEvent(keyPress(Key::Escape));
    dispatchEvent(keyPress(Key::Enter)); // "Quick Play" in the hosted menu
    ASSERT_NE(selection->hostedMenu, nullptr);
    auto* second = dynamic_cast<TankChooseMenuScene*>(selection->hostedMenu->pendingScene.get());
    ASSERT_NE(second, nullptr);
    runPass(2); // the menu hands over on tick 121, the transition ends on tick 122
    ASSERT_EQ(app.nextScene.get(), second);
    drawFrame();
    swapScenes();
    ASSERT_EQ(app.currentScene.get(), second);

    runPass(1);
    EXPECT_EQ(second->hostedMenu, nullptr);
    dispatchEvent(keyPress(Key::Space));
    EXPECT_TRUE(second->joined[0]) << "the fire keys work";
    dispatchEvent(keyPress(Key::Escape));
    EXPECT_NE(second->hostedMenu, nullptr) << "and Escape brings the menu";
}

// In one slow pass the hosted menu hands its new selection over and then the
// round starting under it replaces that selection. A key arriving later in
// the same pass must not make the spent menu start yet another selection,
// which nobody would ever hand over or free.
TEST_F(HeldSceneHandOver, RoundReplacingTheHostedMenusSelectionLeavesNothingBehind) {
    seedRandom(8);
    auto owned = std::make_unique<TankChooseMenuScene>("quick-play-transition", "Quick Play", 0);
    TankChooseMenuScene* selection = owned.get();
    app.currentScene = std::move(owned);
    dispatchEvent(keyPress(Key::Space));
    dispatchEvent(keyPress(Key::RControl));
    runPass(80);                          // counting down
    dispatchEvent(keyPress(Key::Escape)); // the main menu over the selection
    dispatchEvent(keyPress(Key::Enter));  // its "Quick Play"
    ASSERT_NE(selection->hostedMenu, nullptr);
    const std::weak_ptr<const void> newSelection =
        selection->hostedMenu->pendingScene.get()->lifetime();

    // The menu hands over on the first tick; the round is made on the
    // eleventh and handed over sixty ticks later, replacing that selection.
    runPass(75);
    ASSERT_NE(dynamic_cast<GameScene*>(app.nextScene.get()), nullptr);
    EXPECT_EQ(selection->hostedMenu, nullptr) << "the spent menu is dropped";
    dispatchEvent(keyPress(Key::Enter));
    dispatchEvent(keyPress(Key::Down));
    dispatchEvent(keyPress(Key::Enter));
    runPass(3);
    drawFrame();
    swapScenes();
    EXPECT_NE(dynamic_cast<GameScene*>(app.currentScene.get()), nullptr);
    EXPECT_TRUE(newSelection.expired()) << "the replaced selection went at the end of the pass";
    EXPECT_EQ(app.nextScene, nullptr);
}
