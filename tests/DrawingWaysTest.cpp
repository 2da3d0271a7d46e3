#include "GameTestSupport.h"
#include "game/Light.h"
#include "scenes/GameScene.h"
#include "scenes/WallLayers.h"
#include "support/BusyRound.h"
#include "support/CellByCellLight.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <gtest/gtest.h>

using testsupport::openGrid;

// The game's way of drawing lights (two batches each) and the kept wall
// layers must give exactly the pixels of the straightforward way: every
// light cell as its own pair of rectangles, the wall layers redrawn every
// frame.

namespace {

enum class Way { Straightforward, Batched };

class DrawingWays : public testsupport::QuietTest {
protected:
    // Draws as the render pass does: default view, cleared, scene,
    // displayed. The straightforward way redraws the wall layers first (the
    // scene then finds them showing its maze); its lights must already be
    // cell-by-cell ones.
    static sf::Image render(GameScene& scene, sf::RenderTexture& target, Way way) {
        if (way == Way::Straightforward) {
            wallLayers().draw(scene.walls);
        }
        target.setView(target.getDefaultView());
        target.clear(sf::Color(20, 30, 40));
        scene.draw(target);
        target.display();
        return target.getTexture().copyToImage();
    }

    static ::testing::AssertionResult samePixels(const sf::Image& a, const sf::Image& b) {
        if (a.getSize() != b.getSize()) {
            return ::testing::AssertionFailure() << "sizes differ";
        }
        const sf::Vector2u size = a.getSize();
        int differing = 0;
        sf::Vector2u first;
        for (unsigned y = 0; y < size.y; ++y) {
            for (unsigned x = 0; x < size.x; ++x) {
                if (a.getPixel(x, y) != b.getPixel(x, y) && differing++ == 0) {
                    first = {x, y};
                }
            }
        }
        if (differing == 0) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << differing << " pixels differ, the first at ("
                                             << first.x << ", " << first.y << ")";
    }
};

int lightsIn(const GameScene& scene) {
    int lights = 0;
    for (const auto& object : scene.objects) {
        lights += object->kind == ObjectKind::Light || object->kind == ObjectKind::Player;
    }
    return lights;
}

} // namespace

TEST_F(DrawingWays, SingleLightGivesTheSamePixelsInTwoDrawCalls) {
    testsupport::TestRound scene{openGrid()};
    scene.walls.at(2, 2).rightWall = true;
    scene.walls.at(4, 1).bottomWall = true;
    struct Case {
        sf::Color colour;
        int falloff;
        int batchedCalls;
    };
    const Case cases[] = {
        {sf::Color(200, 100, 50, 90), 30, 2}, // glow and tint
        {sf::Color(150, 150, 150, 30), 8, 2}, // a tank's own light
        {sf::Color(255, 0, 255, 255), 45, 2}, // a death flash
        {sf::Color(200, 200, 200, 2), 5, 1},  // too faint to tint: glow only
        {sf::Color(200, 200, 200, 0), 5, 0},  // nothing to draw
    };
    // A background with texture, so that every blend shows.
    sf::Image pattern;
    pattern.create(600, 600);
    for (unsigned y = 0; y < 600; ++y) {
        for (unsigned x = 0; x < 600; ++x) {
            pattern.setPixel(x, y, sf::Color(x % 256, y % 256, (x + y) % 200, 255));
        }
    }
    sf::Texture background;
    ASSERT_TRUE(background.loadFromImage(pattern));
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(600, 600));

    for (const Case& c : cases) {
        Light light(c.colour, 2, 2, c.falloff);
        light.scene = &scene;
        CellByCellLight reference(light);
        sf::Image images[2];
        for (Light* drawn : {static_cast<Light*>(&reference), &light}) {
            target.clear();
            target.draw(sf::Sprite(background));
            drawn->draw(target);
            target.display();
            images[drawn == &light] = target.getTexture().copyToImage();
        }
        EXPECT_EQ(batchedDrawCalls(light), c.batchedCalls) << int(c.colour.a);
        EXPECT_TRUE(samePixels(images[0], images[1])) << int(c.colour.a);
        if (c.colour.a > 0) {
            EXPECT_NE(images[0].getPixel(150, 150), pattern.getPixel(150, 150))
                << "the light shows";
        }
    }
}

TEST_F(DrawingWays, BusyRoundGivesIdenticalFramesBothWays) {
    testsupport::TempAssets assets{testsupport::roundTextures()};
    Resources::loadFont("clean"); // no file: an empty font draws no text
    app.uiScale = 1.0f;
    constexpr int bullets = 200;
    const auto batched = makeBusyRound(bullets, 7);
    const auto straightforward = makeBusyRound(bullets, 7);
    const int lights = lightsIn(*batched);
    ASSERT_EQ(lights, 4 + busyRoundFlashes);
    drawLightsCellByCell(*straightforward);

    sf::RenderTexture target;
    ASSERT_TRUE(target.create(1280, 720));
    const sf::Image first = render(*batched, target, Way::Batched);
    // The second batched frame uses the wall layers kept from the first.
    const sf::Image kept = render(*batched, target, Way::Batched);
    const unsigned long before = CellByCellLight::drawCalls;
    const sf::Image reference = render(*straightforward, target, Way::Straightforward);
    EXPECT_EQ(CellByCellLight::drawCalls - before, 200ul * lights) << "every light replaced";
    EXPECT_TRUE(samePixels(first, reference));
    EXPECT_TRUE(samePixels(kept, reference));

    // The end-of-round camera scales and moves the board by fractions of a
    // pixel, which puts cell edges between pixel centres.
    for (GameScene* scene : {batched.get(), straightforward.get()}) {
        scene->roundState = RoundState::RoundOver;
        scene->cameraZoom = 1.37;
        scene->curtainGapFast = 60;
    }
    EXPECT_TRUE(samePixels(render(*batched, target, Way::Batched),
                           render(*straightforward, target, Way::Straightforward)));
}

TEST_F(DrawingWays, KeptWallLayersShowTheMazeOfTheSceneDrawn) {
    testsupport::TempAssets assets{testsupport::roundTextures()};
    // One pair of layers serves every scene; each frame must still show the
    // maze of the scene drawn, also after its grid has changed.
    testsupport::TestRound open{openGrid()};
    testsupport::TestRound closed{WallGrid()};
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(600, 600));
    const sf::Image openReference = render(open, target, Way::Straightforward);
    const sf::Image closedReference = render(closed, target, Way::Straightforward);
    EXPECT_FALSE(samePixels(openReference, closedReference)) << "the mazes differ";
    EXPECT_TRUE(samePixels(render(open, target, Way::Batched), openReference));
    EXPECT_TRUE(samePixels(render(closed, target, Way::Batched), closedReference));
    EXPECT_TRUE(samePixels(render(open, target, Way::Batched), openReference));

    open.walls.at(3, 4).rightWall = true;
    open.walls.at(6, 2).bottomWall = true;
    const sf::Image changed = render(open, target, Way::Batched);
    EXPECT_TRUE(samePixels(changed, render(open, target, Way::Straightforward)));
    // The new walls' tops are black where the board was before.
    EXPECT_NE(openReference.getPixel(4 * 60 - 1, 4 * 60 + 30), sf::Color::Black);
    EXPECT_EQ(changed.getPixel(4 * 60 - 1, 4 * 60 + 30), sf::Color::Black);
    EXPECT_EQ(changed.getPixel(6 * 60 + 30, 3 * 60), sf::Color::Black);
}
