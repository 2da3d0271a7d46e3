#pragma once

// Helpers shared by the round-play tests.

#include "app/AppState.h"
#include "assets/Resources.h"
#include "game/Board.h"
#include "game/Player.h"
#include "scenes/GameScene.h"
#include "support/TestRound.h"

#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Every interior wall open; the inert edge flags stay set.
inline WallGrid openGrid() {
    WallGrid walls;
    for (int x = 0; x < tuning::boardCells; ++x) {
        for (int y = 0; y < tuning::boardCells; ++y) {
            walls.at(x, y).rightWall = x == tuning::boardCells - 1;
            walls.at(x, y).bottomWall = y == tuning::boardCells - 1;
        }
    }
    return walls;
}

// What a round's step hands a tank when its player holds or lets go of `key`
// (of the player's bound layout) before the tick: the control held, and a
// fire press counted once, for the next update.
inline void pressKey(Player& tank, sf::Keyboard::Key key) {
    if (const std::optional<TankControl> control = controlOf(boundKeyLayout(tank.number), key)) {
        tank.input.setHeld(*control, true);
        tank.input.firePressed = tank.input.firePressed || *control == TankControl::Fire;
    }
}
inline void releaseKey(Player& tank, sf::Keyboard::Key key) {
    if (const std::optional<TankControl> control = controlOf(boundKeyLayout(tank.number), key)) {
        tank.input.setHeld(*control, false);
    }
}

// A tank for player `number` standing at (x, y) with heading `angle`, listed
// last in `round`.
inline Player* placeTank(GameScene& round, double x, double y, int number, double angle) {
    auto tank = std::make_unique<Player>(sf::Vector2i(0, 0), number);
    tank->x = x;
    tank->y = y;
    tank->angle = angle;
    Player* placed = tank.get();
    round.sim.list(std::move(tank));
    return placed;
}

struct TextureFile {
    std::string key;
    unsigned width;
    unsigned height;
    sf::Color colour;
};

// A private working directory with res/texture/<key>.png files of plain
// colour and res/audio/<key>.wav files of silence, loaded into the resource
// store. Restores the working directory.
class TempAssets {
public:
    explicit TempAssets(const std::vector<TextureFile>& textures,
                        const std::vector<std::string>& sounds = {}) {
        previous_ = std::filesystem::current_path();
        char pattern[] = "/tmp/brakmoor-test-XXXXXX";
        root_ = mkdtemp(pattern);
        for (const TextureFile& texture : textures) {
            const std::filesystem::path file = root_ / "res" / "texture" / (texture.key + ".png");
            std::filesystem::create_directories(file.parent_path());
            sf::Image image;
            image.create(texture.width, texture.height, texture.colour);
            image.saveToFile(file.string());
        }
        for (const std::string& key : sounds) {
            const std::filesystem::path file = root_ / "res" / "audio" / (key + ".wav");
            std::filesystem::create_directories(file.parent_path());
            const std::vector<sf::Int16> silence(441, 0);
            sf::SoundBuffer buffer;
            buffer.loadFromSamples(silence.data(), silence.size(), 1, 44100);
            buffer.saveToFile(file.string());
        }
        std::filesystem::current_path(root_);
        for (const TextureFile& texture : textures) {
            Resources::loadTexture(texture.key);
        }
        for (const std::string& key : sounds) {
            Resources::loadSoundBuffer(key);
        }
    }
    ~TempAssets() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path root_;
};

inline sf::Color pixelAt(const sf::Image& image, float x, float y) {
    return image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
}

// Channels equal within `tolerance` (GPU blending rounds).
inline ::testing::AssertionResult colourNear(const sf::Color& actual, const sf::Color& expected,
                                             int tolerance = 2) {
    const auto near = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "colour (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
           << ") expected (" << int(expected.r) << ", " << int(expected.g) << ", "
           << int(expected.b) << ")";
}

// Every texture a round draws, in plain colours: white tank layers (so they
// show the player colour), blue wall sides, a grey board shadow.
inline std::vector<TextureFile> roundTextures() {
    std::vector<TextureFile> textures = {
        {"board/shadow", 700, 700, sf::Color(40, 40, 40)},
        {"wall/side-h", 64, 10, sf::Color::Blue},
        {"wall/side-v", 4, 10, sf::Color::Blue},
        {"tank0/powered", 30, 20, sf::Color::White},
        {"bullet/basic", 10, 10, sf::Color::Yellow},
        {"bullet/big", 20, 20, sf::Color::Yellow},
    };
    for (int layer = 0; layer <= 6; ++layer) {
        textures.push_back({"tank0/layer" + std::to_string(layer), 30, 20, sf::Color::White});
    }
    for (int type = 0; type < 3; ++type) {
        for (int layer = 0; layer < 5; ++layer) {
            textures.push_back(
                {"power/power" + std::to_string(type) + "/layer" + std::to_string(layer), 60, 60,
                 sf::Color::Green});
        }
    }
    return textures;
}

// Every sound a round plays.
inline std::vector<std::string> roundSounds() {
    return {"tank/bullet",   "tank/dead", "tank/powerup",
            "powerup-land!", "round-end", "round-end-d"};
}

// Silences sounds: playSound then neither plays nor draws from rand().
class QuietTest : public ::testing::Test {
protected:
    void SetUp() override { app.audio = false; }
};

} // namespace testsupport
