#include "app/Settings.h"
#include "TestSupport.h"
#include "app/AppState.h"

#include <gtest/gtest.h>

using testing_support::readFile;
using testing_support::TempWorkingDir;
using testing_support::writeFile;

namespace {

struct LoadCase {
    const char* content;
    bool fullscreen, fps, audio;
};

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        app.fullscreen = true;
        app.showFps = false;
        app.audio = true;
    }
    TempWorkingDir dir;
};

} // namespace

TEST_F(SettingsFile, MissingFileWritesDefaultsAndKeepsThem) {
    loadSettings();
    EXPECT_EQ(readFile("config"), "101");
    EXPECT_TRUE(app.fullscreen);
    EXPECT_FALSE(app.showFps);
    EXPECT_TRUE(app.audio);
}

TEST_F(SettingsFile, ReadsTheFirstLine) {
    const LoadCase cases[] = {
        {"011", false, true, true},
        {"000", false, false, false},
        {"1x1", true, false, true}, // anything but '1' is off
        {"12 ", true, false, false},
        {"010\n111\n", false, true, false}, // only the first line counts
        {"0", false, false, true},          // missing characters keep the defaults
        {"01", false, true, true},
        {"", true, false, true},
        {"\n000", true, false, true},
        {"1111", true, true, true},
    };
    for (const LoadCase& c : cases) {
        SetUp();
        writeFile("config", c.content);
        loadSettings();
        EXPECT_EQ(app.fullscreen, c.fullscreen) << '"' << c.content << '"';
        EXPECT_EQ(app.showFps, c.fps) << '"' << c.content << '"';
        EXPECT_EQ(app.audio, c.audio) << '"' << c.content << '"';
        EXPECT_EQ(readFile("config"), c.content) << "reading never rewrites the file";
    }
}

TEST_F(SettingsFile, TogglesRewriteTheFileAtOnce) {
    writeFile("config", "101");
    loadSettings();
    toggleSetting("audio");
    EXPECT_EQ(readFile("config"), "100");
    toggleSetting("fps");
    EXPECT_EQ(readFile("config"), "110");
    toggleSetting("volume");
    EXPECT_EQ(readFile("config"), "110");
    EXPECT_TRUE(getSetting("fps"));
    EXPECT_FALSE(getSetting("audio"));
    EXPECT_FALSE(getSetting("Fullscreen")) << "keys are case-sensitive";
}

TEST_F(SettingsFile, UnwritableFileKeepsTheChangeInMemory) {
    std::filesystem::create_directory("config");
    loadSettings();
    EXPECT_TRUE(app.fullscreen);
    toggleSetting("fps");
    EXPECT_TRUE(app.showFps);
    EXPECT_TRUE(std::filesystem::is_directory("config"));
}
