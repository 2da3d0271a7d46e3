#include "app/Random.h"
#include "assets/AssetLoader.h"
#include "game/Bullet.h"
#include "game/Light.h"
#include "game/PowerupEntity.h"
#include "game/TankAtlas.h"
#include "scenes/GameScene.h"
#include "scenes/WallLayers.h"
#include "support/BusyRound.h"
#include "support/CellByCellLight.h"
#include "support/GameTestSupport.h"
#include "support/SpriteBySprite.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <gtest/gtest.h>

using testsupport::openGrid;

// The game's way of drawing a round (each light in two batches, runs of
// bullets in one batch, a tank's layers from one texture, the wall layers
// kept) must give exactly the pixels of the straightforward way: every light
// cell as its own pair of rectangles, every sprite in its own draw call from
// its own picture, the wall layers redrawn every frame.

namespace {

enum class Way { Straightforward, Batched };

std::vector<Player*> tanksIn(const GameScene& scene) {
    std::vector<Player*> tanks;
    for (const auto& object : scene.sim.objects) {
        if (object->kind == ObjectKind::Player) {
            tanks.push_back(static_cast<Player*>(object.get()));
        }
    }
    return tanks;
}

// What a busy round lacks of a round in play: two tanks glowing with an
// effect, one with its turret pushed back, shots listed as tanks fire them
// (each behind its muzzle flash, so runs of bullets are short), large bullets
// among them, and a powerup of each type lying on the board.
void addTheRestOfPlay(GameScene& round) {
    const std::vector<Player*> tanks = tanksIn(round);
    tanks[0]->equipPowerup(makePowerup(SpeedType));
    tanks[0]->lastPowerupType = SpeedType;
    tanks[2]->equipPowerup(makePowerup(RapidFireType));
    tanks[2]->lastPowerupType = RapidFireType;
    tanks[1]->recoil = 13.5f;
    for (int shot = 0; shot < 6; ++shot) {
        Player& tank = *tanks[shot % tanks.size()];
        tank.addObject(std::make_unique<Light>(tuning::muzzleFlashColour, shot, 2 * shot % 10,
                                               tuning::muzzleFlashFalloff));
        tank.addObject(std::make_unique<Bullet>(tank.x + 3 * shot, tank.y + 20, 33.0 * shot, 4.9f,
                                                nextRandom()));
        if (shot % 2 == 1) {
            tank.addObject(std::make_unique<LargeBullet>(100.0 + 37 * shot, 200.0 + 11 * shot,
                                                         10.0 * shot, 2.0f, nextRandom()));
        }
    }
    for (int type = 0; type < tuning::powerupTypes; ++type) {
        auto powerup = std::make_unique<PowerupEntity>(type, 2 + type, 7);
        powerup->scene = &round.sim;
        powerup->age = 20.0f * type;
        round.sim.list(std::move(powerup));
    }
}

class DrawingWays : public testsupport::QuietTest {
protected:
    // Draws as the render pass does: default view, cleared, scene,
    // displayed. The straightforward way redraws the wall layers first (the
    // scene then finds them showing its maze); its lights, tanks and bullets
    // must already be the straightforward ones.
    static sf::Image render(GameScene& scene, sf::RenderTexture& target, Way way) {
        if (way == Way::Straightforward) {
            wallLayers().draw(scene.sim.walls);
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

    // Builds the busy round of `seed` (with the rest of play when asked) twice,
    // draws one the game's way and the other the straightforward way, playing
    // and under the end-of-round camera, which scales and moves the board by
    // fractions of a pixel, and expects the same pixels.
    static void expectSameFramesBothWays(unsigned seed, bool restOfPlay,
                                         sf::RenderTexture& target) {
        const auto batched = makeBusyRound(200, seed);
        const auto straightforward = makeBusyRound(200, seed);
        for (GameScene* scene : {batched.get(), straightforward.get()}) {
            if (restOfPlay) {
                addTheRestOfPlay(*scene);
            }
        }
        drawLightsCellByCell(*straightforward);
        drawSpritesOneByOne(*straightforward);
        EXPECT_TRUE(samePixels(render(*batched, target, Way::Batched),
                               render(*straightforward, target, Way::Straightforward)))
            << "seed " << seed << (restOfPlay ? " with the rest of play" : "");
        for (GameScene* scene : {batched.get(), straightforward.get()}) {
            scene->sim.roundState = RoundState::RoundOver;
            scene->cameraZoom = 1.37;
            scene->curtainGapFast = 60;
        }
        EXPECT_TRUE(samePixels(render(*batched, target, Way::Batched),
                               render(*straightforward, target, Way::Straightforward)))
            << "seed " << seed << (restOfPlay ? " with the rest of play" : "") << ", zoomed";
    }
};

int lightsIn(const GameScene& scene) {
    int lights = 0;
    for (const auto& object : scene.sim.objects) {
        lights += object->kind == ObjectKind::Light || object->kind == ObjectKind::Player;
    }
    return lights;
}

} // namespace

TEST_F(DrawingWays, SingleLightGivesTheSamePixelsInTwoDrawCalls) {
    testsupport::TestRound scene{openGrid()};
    scene.sim.walls.at(2, 2).rightWall = true;
    scene.sim.walls.at(4, 1).bottomWall = true;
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
        light.scene = &scene.sim;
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
    drawSpritesOneByOne(*straightforward);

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
        scene->sim.roundState = RoundState::RoundOver;
        scene->cameraZoom = 1.37;
        scene->curtainGapFast = 60;
    }
    EXPECT_TRUE(samePixels(render(*batched, target, Way::Batched),
                           render(*straightforward, target, Way::Straightforward)));

    expectSameFramesBothWays(8, true, target);
}

// The shipped pictures have detail down to single texels, where a texture
// coordinate a hair off picks the neighbouring texel.
TEST_F(DrawingWays, BusyRoundsWithTheShippedPicturesGiveIdenticalFramesBothWays) {
    ASSERT_GT(loadAssetDirectory(BRAKMOOR_SOURCE_DIR "/res/"), 0);
    Resources::loadFont("clean");
    app.uiScale = 1.0f;
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(1280, 720));
    expectSameFramesBothWays(7, false, target);
    expectSameFramesBothWays(8, true, target);
    expectSameFramesBothWays(9, true, target);
}

// Tanks turned through the whole circle, a quarter at a time, at fractional
// positions, at the board's scale and enlarged as the end-of-round camera
// and the menus show them.
TEST_F(DrawingWays, ShippedTanksAtEveryHeadingGiveTheSamePixelsBothWays) {
    ASSERT_GT(loadAssetDirectory(BRAKMOOR_SOURCE_DIR "/res/"), 0);
    testsupport::TestRound batched{openGrid()};
    testsupport::TestRound straightforward{openGrid()};
    constexpr int perRow = 10;
    constexpr int perQuarter = 90;
    for (GameScene* scene :
         {static_cast<GameScene*>(&batched), static_cast<GameScene*>(&straightforward)}) {
        for (int i = 0; i < perQuarter; ++i) {
            const double x = 30 + 57.3 * (i % perRow) + i * 0.013;
            const double y = 40 + 63.1 * (i / perRow) + i * 0.029;
            testsupport::placeTank(*scene, x, y, i % 4 + 1, 0)->recoil = static_cast<float>(i % 21);
        }
    }
    drawSpritesOneByOne(straightforward);
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(600, 600));
    // Where there are shaders (there are under the software renderer the
    // tests run on), the game draws the layers from the atlas.
    EXPECT_EQ(tankAtlas().usable(), sf::Shader::isAvailable());
    for (int quarter = 0; quarter < 4; ++quarter) {
        for (GameScene* scene :
             {static_cast<GameScene*>(&batched), static_cast<GameScene*>(&straightforward)}) {
            int i = 0;
            for (Player* tank : tanksIn(*scene)) {
                tank->angle = quarter * perQuarter + i + i * 0.37;
                ++i;
            }
        }
        for (const float zoom : {1.0f, 0.61f, 0.29f}) {
            sf::Image images[2];
            for (Way way : {Way::Straightforward, Way::Batched}) {
                GameScene& scene = way == Way::Batched ? static_cast<GameScene&>(batched)
                                                       : static_cast<GameScene&>(straightforward);
                if (way == Way::Straightforward) {
                    wallLayers().draw(scene.sim.walls);
                }
                sf::View view = target.getDefaultView();
                view.zoom(zoom);
                view.move(-13.7f * zoom, -21.3f * zoom);
                target.setView(view);
                target.clear(sf::Color(20, 30, 40));
                scene.draw(target);
                target.display();
                images[way == Way::Batched] = target.getTexture().copyToImage();
            }
            EXPECT_TRUE(samePixels(images[0], images[1]))
                << "quarter " << quarter << ", zoom " << zoom;
        }
    }
}

// Layer pictures of different sizes cannot share the atlas's sampling; the
// tanks are then drawn from their own pictures, still batched where they
// can be, with the same pixels.
TEST_F(DrawingWays, LayersOfDifferentSizesAreDrawnFromTheirOwnPictures) {
    std::vector<testsupport::TextureFile> textures = testsupport::roundTextures();
    for (testsupport::TextureFile& texture : textures) {
        if (texture.key == "tank0/layer5") {
            texture.width = 24;
            texture.colour = sf::Color(180, 180, 180);
        }
    }
    testsupport::TempAssets assets{textures};
    Resources::loadFont("clean");
    EXPECT_FALSE(tankAtlas().usable());
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(1280, 720));
    expectSameFramesBothWays(8, true, target);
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

    open.sim.walls.at(3, 4).rightWall = true;
    open.sim.walls.at(6, 2).bottomWall = true;
    const sf::Image changed = render(open, target, Way::Batched);
    EXPECT_TRUE(samePixels(changed, render(open, target, Way::Straightforward)));
    // The new walls' tops are black where the board was before.
    EXPECT_NE(openReference.getPixel(4 * 60 - 1, 4 * 60 + 30), sf::Color::Black);
    EXPECT_EQ(changed.getPixel(4 * 60 - 1, 4 * 60 + 30), sf::Color::Black);
    EXPECT_EQ(changed.getPixel(6 * 60 + 30, 3 * 60), sf::Color::Black);
}
