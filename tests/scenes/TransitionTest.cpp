/*
 * Ticks a Transition by hand and checks what reaches the scene wrapped in it, what it draws, and
 * who owns that scene at each stage. The fixture puts the transition in the shared app state, and
 * the wrapped scene reports through a Counters object. After enough updates the wrapped scene
 * moves to app.nextScene, unless another scene is already waiting there. The tests on replacement
 * follow the destruction counts through changeScene, swapScenes and direct resets.
 */
#include "scenes/Transition.h"
#include "app/AppState.h"
#include "app/Loop.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

namespace {

// Kept outside the scene, so the counts can still be read after the scene has been destroyed.
struct Counters {
    int updates = 0;
    int destroyed = 0;
    std::vector<sf::Keyboard::Key> pressed;
    std::vector<sf::Keyboard::Key> released;
    sf::Vector2f viewSize;
};

class CountingScene : public Scene {
public:
    explicit CountingScene(Counters& counters) : counters(counters) { escapeAction = "wrapped"; }
    ~CountingScene() override { ++counters.destroyed; }
    void update() override { ++counters.updates; }
    // Paints nothing, so the pixels of a drawn frame come from the clear or from the transition
    // itself.
    void draw(sf::RenderTarget& target) override { counters.viewSize = target.getView().getSize(); }
    void keyPressed(sf::Keyboard::Key key) override { counters.pressed.push_back(key); }
    void keyReleased(sf::Keyboard::Key key) override { counters.released.push_back(key); }
    Counters& counters;
};

// Installs a transition as the current scene, the way the main loop would.
class TransitionFixture : public ::testing::Test {
protected:
    Counters counters;
    Transition* transition = nullptr;
    // Not an owner: once the wrapped scene is destroyed this may only be compared, not followed.
    CountingScene* wrapped = nullptr;

    void SetUp() override {
        auto scene = std::make_unique<CountingScene>(counters);
        wrapped = scene.get();
        app.currentScene = std::make_unique<Transition>(std::move(scene));
        transition = static_cast<Transition*>(app.currentScene.get());
    }
    // The scenes write to the fixture's counters in their destructors, so they must go before the
    // fixture does.
    void TearDown() override {
        app.nextScene.reset();
        app.currentScene.reset();
    }
};

} // namespace

TEST_F(TransitionFixture, HandsOverExactlyOnceOnThe122ndUpdate) {
    EXPECT_EQ(transition->escapeAction, "wrapped");
    // A change made after construction must not show through: the transition keeps the action it
    // read when it was built.
    wrapped->escapeAction = "changed later";
    for (int update = 1; update <= 121; ++update) {
        transition->update();
        ASSERT_EQ(app.nextScene, nullptr) << "update " << update;
    }
    transition->update();
    EXPECT_EQ(app.nextScene.get(), wrapped);
    EXPECT_TRUE(transition->next.handedOver());
    // Further ticks in the same pass still run the pending scene.
    transition->update();
    transition->update();
    EXPECT_EQ(app.nextScene.get(), wrapped);
    // 121 updates before the hand-over, the one that makes it and two more give 124, one for each
    // tick.
    EXPECT_EQ(counters.updates, 124);
    EXPECT_EQ(transition->escapeAction, "wrapped");

    // Once something else supersedes it, the transition leaves it alone.
    app.nextScene = std::make_unique<CountingScene>(counters);
    // Assigning over app.nextScene destroyed the scene handed over, so the transition must not
    // reach for it from here on.
    EXPECT_EQ(counters.destroyed, 1);
    transition->update();
    transition->keyPressed(sf::Keyboard::A);
    EXPECT_EQ(counters.updates, 124);
    EXPECT_TRUE(counters.pressed.empty());
    app.currentScene.reset();
    EXPECT_EQ(counters.destroyed, 1) << "the transition destroys nothing it handed over";
}

TEST_F(TransitionFixture, ASuccessorAskedForInTheLastPassWinsOverTheHandOver) {
    // Escape pressed in the pass the transition ends asks for the menu
    // before the transition's last update.
    for (int update = 1; update <= 121; ++update) {
        transition->update();
    }
    // Separate counters tell the menu's destruction from the wrapped scene's.
    Counters menu;
    changeScene(std::make_unique<CountingScene>(menu));
    Scene* asked = app.nextScene.get();
    transition->update();
    EXPECT_EQ(app.nextScene.get(), asked);
    EXPECT_FALSE(transition->next.handedOver());
    swapScenes();
    EXPECT_EQ(counters.destroyed, 1) << "the wrapped scene went with the transition";
    EXPECT_EQ(menu.destroyed, 0);
}

TEST_F(TransitionFixture, KeysReachTheWrappedScene) {
    transition->keyPressed(sf::Keyboard::Space);
    transition->keyReleased(sf::Keyboard::Space);
    transition->keyPressed(sf::Keyboard::Left);
    EXPECT_EQ(counters.pressed,
              (std::vector<sf::Keyboard::Key>{sf::Keyboard::Space, sf::Keyboard::Left}));
    EXPECT_EQ(counters.released, std::vector<sf::Keyboard::Key>{sf::Keyboard::Space});
}

TEST_F(TransitionFixture, FirstFrameIsZoomedWithTheBandOverNinetyPercent) {
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(400, 300));
    transition->update();
    // White shows up wherever the transition's dark band does not cover the target.
    target.clear(sf::Color::White);
    transition->draw(target);
    target.display();
    // The view as the wrapped scene saw it while drawing: 210 by 157.5 after one update.
    EXPECT_NEAR(counters.viewSize.x, 400 * 0.525, 1e-3);
    EXPECT_NEAR(counters.viewSize.y, 300 * 0.525, 1e-3);
    EXPECT_EQ(target.getView().getSize(), sf::Vector2f(400, 300)) << "default view restored";
    const sf::Image image = target.getTexture().copyToImage();
    EXPECT_EQ(image.getPixel(200, 0), sf::Color(30, 30, 30));
    // Ninety percent of 300 rows is 270, so the band fills rows 0 to 269 and row 270 is the first
    // one left white.
    EXPECT_EQ(image.getPixel(200, 269), sf::Color(30, 30, 30));
    EXPECT_EQ(image.getPixel(200, 270), sf::Color::White);
}

TEST_F(TransitionFixture, ReplacedBeforeTheHandOverItDestroysTheWrappedScene) {
    transition->update();
    app.currentScene.reset();
    EXPECT_EQ(counters.destroyed, 1);

    // A pending transition superseded by another request.
    Counters other;
    changeScene(std::make_unique<Transition>(std::make_unique<CountingScene>(other)));
    changeScene(std::make_unique<Transition>(std::make_unique<CountingScene>(other)));
    swapScenes(); // the replaced one goes at the end of the pass
    // Both wrapped scenes count into the same object: one went with the superseded transition, the
    // other lives on in the current scene.
    EXPECT_EQ(other.destroyed, 1);
    app.currentScene.reset();
    EXPECT_EQ(other.destroyed, 2);
}
