#include "support/FrontEndTestSupport.h"

#include "app/AppState.h"
#include "app/Loop.h"
#include "app/Sound.h"
#include "assets/Resources.h"
#include "scenes/MenuActions.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

// External linkage comes from the extern declarations in the header; a namespace-scope const
// without one would be private to this file.
const sf::Color testLogoColour(200, 160, 40);
// Sprites multiply texture and tint, so a white tank layer shows exactly the player's colour.
const sf::Color testTankColour(255, 255, 255);

namespace {

const char* const soundKeys[] = {
    "menu/activate", "menu/deactivate", "menu/round_switch", "tank/bullet", "tank/dead",
    "tank/powerup",  "powerup-land!",   "round-end",         "round-end-d", "match-end",
};

const char* const smallTextureKeys[] = {
    "board/shadow", "wall/side-h", "wall/side-v", "bullet/basic", "bullet/big",
};

const char* const keyPictureKeys[] = {
    "key/gamepad", "key/wasd", "key/arrows", "key/who-tf-came-up-with-this-one", "key/numpad",
};

std::vector<std::string> textureKeys() {
    std::vector<std::string> keys(std::begin(smallTextureKeys), std::end(smallTextureKeys));
    keys.insert(keys.end(), std::begin(keyPictureKeys), std::end(keyPictureKeys));
    keys.push_back("background");
    keys.push_back("title-screen/shadow");
    keys.push_back("title-screen/text-blur");
    keys.push_back("title-screen/text");
    keys.push_back("tank0/powered");
    for (int layer = 0; layer <= 6; ++layer) {
        keys.push_back("tank0/layer" + std::to_string(layer));
    }
    for (int kind = 0; kind <= 2; ++kind) {
        for (int layer = 0; layer <= 4; ++layer) {
            keys.push_back("power/power" + std::to_string(kind) + "/layer" + std::to_string(layer));
        }
    }
    return keys;
}

// Lowest byte first, whatever the host's byte order: 22050 is 0x5622, so four bytes go out as 22
// 56 00 00. Keep `bytes` at 4 or less, as a 32-bit value cannot be shifted by 32.
void putLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

// A mono 16-bit PCM file of `samples` silent samples.
void writeSilentWav(const fs::path& file, std::uint32_t samples) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    const std::uint32_t rate = 22050;
    const std::uint32_t dataBytes = samples * 2;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. For 2205 samples that is 36 + 4410 = 4446.
    putLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2); // PCM
    putLittleEndian(out, 1, 2); // mono
    putLittleEndian(out, rate, 4);
    // Bytes per second; the frame size and bits per sample that follow must agree with it and with
    // dataBytes.
    putLittleEndian(out, rate * 2, 4);
    putLittleEndian(out, 2, 2);
    putLittleEndian(out, 16, 2);
    out.write("data", 4);
    putLittleEndian(out, dataBytes, 4);
    for (std::uint32_t i = 0; i < dataBytes; ++i) {
        out.put(0);
    }
}

// A transparent picture with an opaque block of `colour`.
void writePicture(const std::string& key, unsigned width, unsigned height, sf::IntRect block,
                  sf::Color colour) {
    sf::Image image;
    image.create(width, height, sf::Color::Transparent);
    // setPixel() does no bounds check, so `block` must lie within the picture.
    for (int y = block.top; y < block.top + block.height; ++y) {
        for (int x = block.left; x < block.left + block.width; ++x) {
            image.setPixel(x, y, colour);
        }
    }
    const fs::path file = fs::path("res/texture") / (key + ".png");
    fs::create_directories(file.parent_path());
    image.saveToFile(file.string());
}

} // namespace

void writeTestSounds() {
    for (const char* key : soundKeys) {
        // 2205 samples at 22050 Hz last a tenth of a second.
        writeSilentWav(fs::path("res/audio") / (std::string(key) + ".wav"), 2205);
    }
}

void writeTestPictures() {
    for (const std::string& key : textureKeys()) {
        // Prefix tests: these keys get pictures of their own below. A new title-screen/ key in
        // textureKeys() needs its own writePicture() call there, or it has no file to load.
        if (key.rfind("title-screen/", 0) == 0 || key.rfind("key/", 0) == 0) {
            continue;
        }
        writePicture(key, 40, 30, sf::IntRect(0, 0, 40, 30), testTankColour);
    }
    // Title pictures are centred on (640, 360).
    writePicture("title-screen/text", 1280, 720, sf::IntRect(440, 300, 400, 120), testLogoColour);
    // Reaches 20 pixels past the logo's block on each side, 420 to 860 across against 440 to 840.
    writePicture("title-screen/text-blur", 1280, 720, sf::IntRect(420, 280, 440, 160),
                 sf::Color(20, 20, 20));
    writePicture("title-screen/shadow", 1280, 720, sf::IntRect(450, 310, 400, 140),
                 sf::Color::Black);
    for (const char* key : keyPictureKeys) {
        writePicture(key, 500, 500, sf::IntRect(150, 150, 200, 200), sf::Color(0, 0, 255));
    }
    fs::create_directories("res/font");
    // Without overwriting, a second run in the same directory would throw because the font is
    // already there.
    fs::copy_file(BRAKMOOR_SOURCE_DIR "/res/font/clean.ttf", "res/font/clean.ttf",
                  fs::copy_options::overwrite_existing);
}

void loadTestSounds() {
    for (const char* key : soundKeys) {
        Resources::loadSoundBuffer(key);
    }
}

void loadTestPictures() {
    for (const std::string& key : textureKeys()) {
        Resources::loadTexture(key);
    }
    Resources::loadFont("clean");
}

int voicesOf(const std::string& soundKey) {
    const sf::SoundBuffer* buffer = &Resources::getSoundBuffer(soundKey);
    int count = 0;
    for (const sf::Sound& voice : liveSounds) {
        count += voice.getBuffer() == buffer ? 1 : 0;
    }
    return count;
}

void clearInstalledScenes() {
    releaseScenes();
}

void buildMenus() {
    buildMenusAndActions();
}

void setUpFrontEnd() {
    writeTestSounds();
    writeTestPictures();
    loadTestSounds();
    loadTestPictures();
    buildMenus();
}

void SceneFlowTest::SetUp() {
    setUpFrontEnd();
    app.audio = false;
}

void SceneFlowTest::TearDown() {
    clearInstalledScenes();
}

void SceneFlowTest::pass(int ticks) {
    LoopCounters counters;
    // The extra half step keeps rounding from losing a tick: one tick sets 1.5 steps. Assigning
    // rather than adding drops whatever the previous pass left over.
    app.accumulator = tickStep * (ticks + 0.5f);
    runDueTicks(counters);
    swapScenes();
}
