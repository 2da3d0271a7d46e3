// A sound the game will want is missing: the game says so when loading is
// done, before anyone plays, not when a tank first dies in a round.

#include "support/TestSupport.h"
#include "app/AppState.h"
#include "app/Sound.h"
#include "assets/AssetLoader.h"
#include "assets/LookupError.h"
#include "assets/Resources.h"
#include "scenes/LoadingScene.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#ifndef _WIN32
#include <sys/stat.h>
#endif

using testing_support::TempWorkingDir;
using testing_support::writeWav;

namespace {

namespace fs = std::filesystem;

// The key a lookup raised for, or "" when nothing was raised.
std::string missingKey(const std::function<void()>& work) {
    try {
        work();
    } catch (const LookupError& error) {
        EXPECT_STREQ(error.what(), "Sound Not Found");
        return error.key();
    }
    return "";
}

} // namespace

TEST(GameSounds, EverySoundTheCodePlaysIsChecked) {
    // Names in the calls to playSound throughout the game's code.
    const std::regex call(R"(playSound\(([^;]*)\);)");
    const std::regex quoted(R"re("([^"]+)")re");
    const std::set<std::string> listed(gameSounds().begin(), gameSounds().end());
    int found = 0;
    for (const auto& entry : fs::recursive_directory_iterator(BRAKMOOR_SOURCE_DIR "/src")) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path());
        const std::string code{std::istreambuf_iterator<char>(in), {}};
        for (std::sregex_iterator c(code.begin(), code.end(), call), end; c != end; ++c) {
            const std::string arguments = (*c)[1];
            for (std::sregex_iterator q(arguments.begin(), arguments.end(), quoted); q != end;
                 ++q) {
                ++found;
                EXPECT_EQ(listed.count((*q)[1]), 1u) << (*q)[1] << " in " << entry.path();
            }
        }
    }
    EXPECT_GE(found, 10);
}

// Each case in its own folder of keys: the store keeps what it has loaded.
TEST(GameSounds, AMissingSoundIsNamedAndAPipeInItsPlaceIsSilent) {
    TempWorkingDir dir;
    app.audio = true;
    struct Case {
        const char* name;
        std::vector<const char*> files; // below res/audio/<name>/
        std::vector<const char*> pipes;
        const char* missing; // "" when every sound can be played
        int linesSaid;
    };
    const Case cases[] = {
        {"whole", {"boom.wav", "shot1.wav", "shot2.wav"}, {}, "", 0},
        {"noboom", {"shot1.wav", "shot2.wav"}, {}, "noboom/boom", 0},
        {"onevariant", {"boom.wav", "shot1.wav"}, {}, "onevariant/shot2", 0},
        {"novariant", {"boom.wav"}, {}, "novariant/shot", 0},
#ifndef _WIN32
        {"piped", {"shot1.wav", "shot2.wav"}, {"boom.wav"}, "", 1},
        {"pipedvariant", {"boom.wav", "shot1.wav"}, {"shot2.wav"}, "", 1},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = std::string("res/audio/") + c.name + "/";
        fs::create_directories(folder);
        for (const char* file : c.files) {
            writeWav(folder + file, 30);
        }
#ifndef _WIN32
        for (const char* pipe : c.pipes) {
            ASSERT_EQ(mkfifo((folder + pipe).c_str(), 0600), 0);
        }
#endif
        loadAssetDirectory("res/");
        const std::string boom = std::string(c.name) + "/boom";
        const std::string shot = std::string(c.name) + "/shot";
        std::ostringstream said;
        std::streambuf* const previous = std::cerr.rdbuf(said.rdbuf());
        const std::string missing = missingKey([&] { Resources::requireSounds({boom, shot}); });
        std::cerr.rdbuf(previous);
        EXPECT_EQ(missing, c.missing);
        const std::string lines = said.str();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), c.linesSaid) << lines;
        if (missing.empty()) {
            // Every sound plays from now on, a piped one silently.
            for (int i = 0; i < 4; ++i) {
                EXPECT_NO_THROW(playSound(boom));
                EXPECT_NO_THROW(playSound(shot));
            }
        }
    }
}

class LoadingEnd : public ::testing::Test {
protected:
    void TearDown() override {
        stopAssetLoader();
        app.nextScene.reset();
    }
    TempWorkingDir dir;
};

// With every sound of the game there but the tank's death, the first update
// after loading says which, before the title scene is asked for.
TEST_F(LoadingEnd, AMissingSoundEndsTheGameWhenLoadingIsDone) {
    for (const std::string& name : gameSounds()) {
        if (name == "tank/bullet") {
            writeWav("res/audio/tank/bullet1.wav", 30);
            writeWav("res/audio/tank/bullet2.wav", 30);
        } else if (name != "tank/dead") {
            writeWav("res/audio/" + name + ".wav", 30);
        }
    }
    LoadingScene scene;
    for (int i = 0; i < 500 && !assetsLoaded.load(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(assetsLoaded.load());
    EXPECT_EQ(missingKey([&] { scene.update(); }), "tank/dead");
    EXPECT_EQ(app.nextScene, nullptr);
}
