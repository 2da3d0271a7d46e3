// Checks the shipped asset set in res/: every key the game asks for is there
// and loads through the resource store, and each picture and sound has the
// shape the drawing and playing code relies on. Runs from the repository
// root (the test's working directory).

#include "app/AppState.h"
#include "app/Random.h"
#include "app/Sound.h"
#include "assets/Resources.h"

#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Image.hpp>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ExpectedSize {
    std::string key;
    unsigned width;
    unsigned height;
};

// Keys whose size the game's placement fixes.
const std::vector<ExpectedSize> fixedSizes = {
    {"key/wasd", 500, 500},
    {"key/arrows", 500, 500},
    {"key/who-tf-came-up-with-this-one", 500, 500},
    {"key/numpad", 500, 500},
};

// Drawn about their own centre, which is the logo's: they hold only their
// visible part, with as much room on either side.
const std::vector<std::string> titleKeys = {"title-screen/text", "title-screen/text-blur",
                                            "title-screen/shadow"};

std::vector<std::string> powerupKeys() {
    std::vector<std::string> keys;
    for (int type = 0; type < 3; ++type) {
        for (int layer = 0; layer < 5; ++layer) {
            keys.push_back("power/power" + std::to_string(type) + "/layer" + std::to_string(layer));
        }
    }
    return keys;
}

std::vector<std::string> tankLayerKeys() {
    std::vector<std::string> keys;
    for (int layer = 0; layer < 7; ++layer) {
        keys.push_back("tank0/layer" + std::to_string(layer));
    }
    return keys;
}

std::vector<std::string> allTextureKeys() {
    std::vector<std::string> keys = {"background",    "board/shadow", "wall/side-h", "wall/side-v",
                                     "tank0/powered", "bullet/basic", "bullet/big"};
    for (const ExpectedSize& s : fixedSizes) {
        keys.push_back(s.key);
    }
    keys.insert(keys.end(), titleKeys.begin(), titleKeys.end());
    for (const std::string& k : powerupKeys()) {
        keys.push_back(k);
    }
    for (const std::string& k : tankLayerKeys()) {
        keys.push_back(k);
    }
    return keys;
}

// The names the game passes to playSound.
const std::vector<std::string> soundNames = {
    "menu/activate", "menu/deactivate", "menu/round_switch", "tank/bullet", "tank/dead",
    "tank/powerup",  "powerup-land!",   "round-end",         "round-end-d",
};

sf::Image loadImage(const std::string& key) {
    sf::Image image;
    EXPECT_TRUE(image.loadFromFile("res/texture/" + key + ".png")) << key;
    return image;
}

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    double centreX() const { return (left + right + 1) / 2.0; }
    double centreY() const { return (top + bottom + 1) / 2.0; }
};

// The smallest box holding every pixel with alpha above the threshold.
Box opaqueBox(const sf::Image& image, int alphaAbove) {
    Box box{static_cast<int>(image.getSize().x), static_cast<int>(image.getSize().y), -1, -1};
    for (unsigned y = 0; y < image.getSize().y; ++y) {
        for (unsigned x = 0; x < image.getSize().x; ++x) {
            if (image.getPixel(x, y).a > alphaAbove) {
                box.left = std::min(box.left, static_cast<int>(x));
                box.top = std::min(box.top, static_cast<int>(y));
                box.right = std::max(box.right, static_cast<int>(x));
                box.bottom = std::max(box.bottom, static_cast<int>(y));
            }
        }
    }
    return box;
}

// Alpha-weighted centre of a picture, in pixel units (pixel centres at +0.5).
sf::Vector2<double> alphaCentre(const sf::Image& image) {
    double sum = 0, sx = 0, sy = 0;
    for (unsigned y = 0; y < image.getSize().y; ++y) {
        for (unsigned x = 0; x < image.getSize().x; ++x) {
            const double a = image.getPixel(x, y).a;
            sum += a;
            sx += a * (x + 0.5);
            sy += a * (y + 0.5);
        }
    }
    return {sx / sum, sy / sum};
}

class AssetSet : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_directory("res")) << "run from the repository root";
        ASSERT_EQ(Resources::assetBaseDirectory(), "res/");
    }
};

TEST_F(AssetSet, EveryTextureKeyLoadsThroughTheStore) {
    for (const std::string& key : allTextureKeys()) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(fs::is_regular_file("res/texture/" + key + ".png"));
        Resources::loadTexture(key);
        const sf::Vector2u size = Resources::getTexture(key).getSize();
        EXPECT_GT(size.x, 0u);
        EXPECT_GT(size.y, 0u);
    }
    for (const ExpectedSize& expected : fixedSizes) {
        SCOPED_TRACE(expected.key);
        EXPECT_EQ(Resources::getTexture(expected.key).getSize(),
                  sf::Vector2u(expected.width, expected.height));
    }
    for (const std::string& key : titleKeys) {
        SCOPED_TRACE(key);
        // Even, so that the centre falls between pixels as on the screen's.
        const sf::Vector2u size = Resources::getTexture(key).getSize();
        EXPECT_EQ(size.x % 2, 0u);
        EXPECT_EQ(size.y % 2, 0u);
        EXPECT_LE(size.x, 1280u);
        EXPECT_LE(size.y, 720u);
    }
    for (const std::string& key : powerupKeys()) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Resources::getTexture(key).getSize(), sf::Vector2u(60, 60));
    }
    // The tank draws every layer with the size of layer 0 (body) and layer 4
    // (turret), so all seven must match.
    const sf::Vector2u tankSize = Resources::getTexture("tank0/layer0").getSize();
    for (const std::string& key : tankLayerKeys()) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Resources::getTexture(key).getSize(), tankSize);
    }
    EXPECT_EQ(Resources::getTexture("wall/side-h").getSize().x, 64u);
    EXPECT_EQ(Resources::getTexture("wall/side-v").getSize().x, 4u);
    EXPECT_EQ(Resources::getTexture("wall/side-h").getSize().y,
              Resources::getTexture("wall/side-v").getSize().y);
    // The board's shadow is drawn 50 px above and left of the 600 px board.
    EXPECT_GE(Resources::getTexture("board/shadow").getSize().x, 650u);
    EXPECT_GE(Resources::getTexture("board/shadow").getSize().y, 650u);
    // The scrolling background steps by half the texture width in both
    // directions, so it must be square.
    const sf::Vector2u background = Resources::getTexture("background").getSize();
    EXPECT_EQ(background.x, background.y);
    EXPECT_GE(background.x, 2u);
}

TEST_F(AssetSet, TankLayersStackAroundThePivotAndFillTheMovementBox) {
    // Drawn at 0.7 with the pivot 40 % from the left edge at half height.
    const sf::Image hull = loadImage("tank0/layer0");
    const double pivotX = 0.4 * hull.getSize().x;
    const double pivotY = 0.5 * hull.getSize().y;
    const Box box = opaqueBox(hull, 127);
    EXPECT_NEAR(box.width() * 0.7, 30.0, 4.0);
    EXPECT_NEAR(box.height() * 0.7, 30.0, 4.0);
    EXPECT_NEAR(box.centreX(), pivotX, 2.0);
    EXPECT_NEAR(box.centreY(), pivotY, 1.0);
    // The barrel points along +x: the turret layers reach further right
    // than the hull and stay centred vertically.
    const Box turret = opaqueBox(loadImage("tank0/layer6"), 127);
    EXPECT_GT(turret.right, box.right);
    EXPECT_NEAR(turret.centreY(), pivotY, 1.0);

    // The glow uses the same pivot rule on its own size, so its centre must
    // land where the tank's outline is centred.
    const sf::Image glow = loadImage("tank0/powered");
    const auto glowCentre = alphaCentre(glow);
    const auto hullCentre = alphaCentre(hull);
    EXPECT_NEAR(glowCentre.x - 0.4 * glow.getSize().x, hullCentre.x - pivotX, 2.5);
    EXPECT_NEAR(glowCentre.y - 0.5 * glow.getSize().y, hullCentre.y - pivotY, 1.0);
}

TEST_F(AssetSet, CentredPicturesAreCentredWhereTheGameRotatesOrPlacesThem) {
    struct Case {
        std::string key;
        double x, y;      // where the game puts the picture's origin
        double tolerance; // px
    };
    std::vector<Case> cases = {
        {"key/wasd", 250, 250, 12},
        {"key/arrows", 250, 250, 12},
        {"key/who-tf-came-up-with-this-one", 250, 250, 12},
        {"key/numpad", 250, 250, 12},
        {"bullet/basic", 8, 8, 0.5},
        {"bullet/big", 13, 13, 0.5},
    };
    for (const std::string& key : powerupKeys()) {
        // Spun about (30, 30) every tick: an off-centre layer would wobble.
        cases.push_back({key, 30, 30, 0.5});
    }
    // Drawn about its centre (the others follow it in size, tested above).
    const sf::Vector2u logoSize = loadImage("title-screen/text").getSize();
    cases.push_back({"title-screen/text", logoSize.x / 2.0, logoSize.y / 2.0, 4});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const sf::Image image = loadImage(c.key);
        if (c.key.rfind("bullet/", 0) == 0) {
            // Bullets are drawn with the origin at the texture's centre.
            EXPECT_DOUBLE_EQ(c.x * 2, image.getSize().x);
        }
        const Box box = opaqueBox(image, 40);
        EXPECT_NEAR(box.centreX(), c.x, c.tolerance);
        EXPECT_NEAR(box.centreY(), c.y, c.tolerance);
    }
}

TEST_F(AssetSet, LogoFitsAboveTheMenuPanel) {
    // The menu draws the logo at 0.9 centred 200 px from the top, above a
    // panel that starts at mid-height (360 px in a 720 px window).
    const sf::Image picture = loadImage("title-screen/text");
    const double centre = picture.getSize().y / 2.0;
    const Box logo = opaqueBox(picture, 40);
    EXPECT_LE(logo.height(), 215);
    EXPECT_LT(200 + (logo.bottom + 1 - centre) * 0.9, 360);
    EXPECT_GT(200 - (centre - logo.top) * 0.9, 0);
}

TEST_F(AssetSet, BackgroundTilesSeamlesslyAndStaysLight) {
    const sf::Image tile = loadImage("background");
    const unsigned n = tile.getSize().x;
    auto grey = [&](unsigned x, unsigned y) {
        const sf::Color c = tile.getPixel(x % n, y % n);
        return (c.r + c.g + c.b) / 3.0;
    };
    // The step across the tile's edge is no bigger than the largest step
    // between neighbouring columns (or rows) inside it.
    auto columnStep = [&](unsigned x) {
        double sum = 0;
        for (unsigned y = 0; y < n; ++y) {
            sum += std::fabs(grey(x, y) - grey(x + 1, y));
        }
        return sum / n;
    };
    auto rowStep = [&](unsigned y) {
        double sum = 0;
        for (unsigned x = 0; x < n; ++x) {
            sum += std::fabs(grey(x, y) - grey(x, y + 1));
        }
        return sum / n;
    };
    double largestColumnStep = 0, largestRowStep = 0, total = 0;
    for (unsigned i = 0; i + 1 < n; ++i) {
        largestColumnStep = std::max(largestColumnStep, columnStep(i));
        largestRowStep = std::max(largestRowStep, rowStep(i));
    }
    EXPECT_LE(columnStep(n - 1), largestColumnStep);
    EXPECT_LE(rowStep(n - 1), largestRowStep);
    for (unsigned y = 0; y < n; ++y) {
        for (unsigned x = 0; x < n; ++x) {
            EXPECT_EQ(tile.getPixel(x, y).a, 255) << "the background must be opaque";
            total += grey(x, y);
        }
    }
    // Dark text (grey 30) is drawn straight onto it.
    EXPECT_GT(total / (n * n), 200.0);
}

TEST_F(AssetSet, FontCleanLoadsWithItsLicence) {
    Resources::loadFont("clean");
    EXPECT_FALSE(Resources::getFont("clean").getInfo().family.empty());
    EXPECT_TRUE(fs::is_regular_file("res/font/LICENSE-Apache-2.0.txt"));
}

TEST_F(AssetSet, EverySoundNameIsPlayable) {
    std::vector<std::string> keys;
    for (const auto& entry : fs::recursive_directory_iterator("res/audio")) {
        if (entry.is_regular_file() && entry.path().extension() == ".wav") {
            std::string key = fs::relative(entry.path(), "res/audio").generic_string();
            key.resize(key.size() - 4);
            keys.push_back(key);
            Resources::loadSoundBuffer(key);
        }
    }
    ASSERT_FALSE(keys.empty());
    for (const std::string& name : soundNames) {
        SCOPED_TRACE(name);
        if (Resources::hasSoundBuffer(name + "1")) {
            // playSound picks either variant at random: both must exist.
            ASSERT_TRUE(Resources::hasSoundBuffer(name + "2"));
            EXPECT_GT(Resources::getSoundBuffer(name + "1").getSampleCount(), 0u);
            EXPECT_GT(Resources::getSoundBuffer(name + "2").getSampleCount(), 0u);
        } else {
            ASSERT_TRUE(Resources::hasSoundBuffer(name));
            EXPECT_GT(Resources::getSoundBuffer(name).getSampleCount(), 0u);
        }
    }
    app.audio = true;
    seedRandom(1);
    for (int round = 0; round < 4; ++round) {
        for (const std::string& name : soundNames) {
            EXPECT_NO_THROW(playSound(name)) << name;
        }
    }
    liveSounds.clear();
}

TEST_F(AssetSet, SoundsAreShortCleanMonoAt44kHz) {
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator("res/audio")) {
        if (!entry.is_regular_file()) {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(entry.path().extension(), ".wav");
        sf::SoundBuffer buffer;
        ASSERT_TRUE(buffer.loadFromFile(entry.path().string()));
        EXPECT_EQ(buffer.getSampleRate(), 44100u);
        EXPECT_EQ(buffer.getChannelCount(), 1u);
        EXPECT_LE(buffer.getDuration().asSeconds(), 3.0f);
        const sf::Int16* samples = buffer.getSamples();
        const std::size_t count = buffer.getSampleCount();
        ASSERT_GT(count, 100u);
        int peak = 0;
        for (std::size_t i = 0; i < count; ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        }
        // Never clipped, and not so quiet that it is lost.
        EXPECT_LT(peak, 32767);
        EXPECT_GT(peak, 32767 / 4);
        // Faded in and out, so starting or ending one never clicks.
        EXPECT_LT(std::abs(samples[0]), 100);
        EXPECT_LT(std::abs(samples[count - 1]), 100);
        ++checked;
    }
    EXPECT_EQ(checked, 11);
}

TEST_F(AssetSet, TipsAreOnePlainLineEach) {
    std::ifstream in("res/tips.txt", std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "a final line ending adds no empty tip";
    int lines = 0;
    std::string line;
    std::istringstream stream(text);
    while (std::getline(stream, line)) {
        SCOPED_TRACE(line);
        ++lines;
        EXPECT_FALSE(line.empty());
        EXPECT_LE(line.size(), 80u) << "must fit beside the build stamp";
        for (const char c : line) {
            EXPECT_TRUE(c >= 32 && c <= 126) << "plain printable ASCII only";
        }
    }
    EXPECT_GE(lines, 12);
}

} // namespace
