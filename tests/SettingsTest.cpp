/*
 * Tests the file "config", whose first line holds fullscreen, the FPS display and sound as one
 * character each, with '1' for on. Loading fills the global app from it, and toggling changes app
 * and rewrites the file. The cases range from a missing file through damaged content to paths that
 * cannot be written, where the change must still show in memory.
 */
#include "app/Settings.h"
#include "TestSupport.h"
#include "app/AppState.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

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
    // Puts the defaults into app. The loops below call this again for each case, because app is
    // global and the values of one case would carry over into the next.
    void SetUp() override {
        app.fullscreen = true;
        app.showFps = false;
        app.audio = true;
    }
    // Built with the fixture, before SetUp and the test body, so "config" is looked up in the
    // temporary directory.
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
    // In "12 " the '1' turns fullscreen on, while the '2' and the space both read as off. "\n000"
    // has an empty first line, so all three defaults stay.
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
    // Sound is the third character, so "101" becomes "100"; the FPS display is the second, which
    // then gives "110".
    toggleSetting("audio");
    EXPECT_EQ(readFile("config"), "100");
    toggleSetting("fps");
    EXPECT_EQ(readFile("config"), "110");
    // An unknown key changes no setting and adds nothing to the file.
    toggleSetting("volume");
    EXPECT_EQ(readFile("config"), "110");
    EXPECT_TRUE(getSetting("fps"));
    EXPECT_FALSE(getSetting("audio"));
    EXPECT_FALSE(getSetting("Fullscreen")) << "keys are case-sensitive";
}

// Whatever the file held before, the first toggle rewrites it as exactly the
// three settings, and every later one keeps it so.
TEST_F(SettingsFile, AfterAnyTogglesTheFileHoldsExactlyThreeSettings) {
    // The entry with a NUL passes its length, as a C string would end there. Its literal is split
    // so that \0 and the 1 after it are not read as the single escape \01.
    const std::string starts[] = {
        "",
        "0",
        "01",
        "1x1",
        "010\n111\n",
        "\r\n",
        "11111111",
        std::string("1\0"
                    "1",
                    3),
        "\xff\xfe",
    };
    // A known key comes first, so the file has been rewritten before the first comparison. In all,
    // fps flips three times and audio twice: a file of "01" loads as 0, 1 and the default 1, and
    // ends as "001".
    const char* const keys[] = {"fps", "audio", "volume", "audio", "fps", "fps", "Audio"};
    for (const std::string& start : starts) {
        SCOPED_TRACE("started from \"" + start + "\"");
        SetUp();
        writeFile("config", start);
        loadSettings();
        for (const char* key : keys) {
            toggleSetting(key);
            const std::string expected = {app.fullscreen ? '1' : '0', app.showFps ? '1' : '0',
                                          app.audio ? '1' : '0'};
            EXPECT_EQ(readFile("config"), expected) << "after toggling " << key;
        }
    }
}

// "config" cannot be written: a directory of that name, or a link into a
// directory that does not exist. The game runs on the defaults, toggles
// change them in memory, and nothing is created or replaced.
TEST_F(SettingsFile, UnwritableFileKeepsTheChangeInMemory) {
    namespace fs = std::filesystem;
    const std::function<void()> makeUnwritable[] = {
        [] { fs::create_directory("config"); },
        [] { fs::create_symlink("missing/config", "config"); },
    };
    for (const auto& make : makeUnwritable) {
        SetUp();
        std::error_code ignored;
        // Clears what the round before left, since neither the directory nor the link can be made
        // anew over an existing name. remove_all deletes a link itself, not its target.
        fs::remove_all("config", ignored);
        make();
        loadSettings();
        EXPECT_TRUE(app.fullscreen);
        EXPECT_FALSE(app.showFps);
        EXPECT_TRUE(app.audio);
        toggleSetting("fps");
        toggleSetting("audio");
        EXPECT_TRUE(app.showFps);
        EXPECT_FALSE(app.audio);
        EXPECT_FALSE(fs::exists("missing"));
        // is_directory follows links and is false for one that leads nowhere, so the link needs
        // its own test.
        EXPECT_TRUE(fs::is_directory("config") || fs::is_symlink("config"));
        EXPECT_FALSE(fs::is_regular_file("config"));
    }
}

TEST_F(SettingsFile, ReadOnlyFileIsLeftUntouched) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root may write a read-only file; the unwritable cases above stand in";
    }
    writeFile("config", "011");
    // By default this replaces the permissions, leaving the owner's read bit alone. The directory
    // stays writable, so the final check also shows that no new file with "001" took this one's
    // place.
    std::filesystem::permissions("config", std::filesystem::perms::owner_read);
    loadSettings();
    toggleSetting("fps");
    EXPECT_FALSE(app.showFps) << "the change stays in memory";
    EXPECT_EQ(readFile("config"), "011");
}
