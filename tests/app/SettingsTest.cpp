#include "app/Settings.h"
#include "app/AppState.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <unistd.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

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
        testing_support::resetSettings();
        app.fillBoard = false;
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

// Whatever the file held before, the first toggle rewrites it as exactly the
// three settings, and every later one keeps it so.
TEST_F(SettingsFile, AfterAnyTogglesTheFileHoldsExactlyThreeSettings) {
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
        EXPECT_TRUE(fs::is_directory("config") || fs::is_symlink("config"));
        EXPECT_FALSE(fs::is_regular_file("config"));
    }
}

#ifndef _WIN32 // file size limits, pipes and devices are POSIX matters
// A disk that fills up while the settings are saved: the old file stays
// whole (a file cut to nothing would mean the defaults at the next start),
// the change stays in memory, and one line says why.
TEST_F(SettingsFile, AFailedWriteKeepsTheOldFile) {
    writeFile("config", "011");
    loadSettings();
    // A limit on file sizes fails the write the way a full disk does.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = 1;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    // What is said is kept in memory: the limit holds for every file.
    std::ostringstream said;
    std::streambuf* const standardError = std::cerr.rdbuf(said.rdbuf());
    toggleSetting("fps");
    std::cerr.rdbuf(standardError);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(readFile("config"), "011");
    EXPECT_FALSE(app.showFps);
    const std::string line = said.str();
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    EXPECT_NE(line.find("could not save the settings in \"config\""), std::string::npos) << line;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1)
        << "nothing left behind beside config";

    toggleSetting("audio");
    EXPECT_EQ(readFile("config"), "000") << "with room again, the next save goes through";
}

// A link is written through to the file it names, and stays a link; a pipe
// or a device in its place is neither read from for ever nor replaced.
TEST_F(SettingsFile, LinksAreWrittenThroughAndSpecialFilesLeftAlone) {
    namespace fs = std::filesystem;
    fs::create_directory("kept");
    writeFile("kept/settings", "011");
    fs::create_symlink("kept/settings", "config");
    loadSettings();
    EXPECT_TRUE(app.showFps);
    toggleSetting("audio");
    EXPECT_TRUE(fs::is_symlink("config"));
    EXPECT_EQ(readFile("kept/settings"), "010");

    const std::function<void()> makeSpecial[] = {
        [] { ASSERT_EQ(mkfifo("config", 0600), 0); },
        [] { fs::create_symlink("/dev/zero", "config"); },
    };
    for (const auto& make : makeSpecial) {
        SetUp();
        fs::remove("config");
        make();
        const fs::file_type type = fs::status("config").type();
        loadSettings();
        EXPECT_TRUE(app.fullscreen) << "the defaults";
        EXPECT_FALSE(app.showFps);
        toggleSetting("fps");
        EXPECT_TRUE(app.showFps) << "the change stays in memory";
        EXPECT_EQ(fs::status("config").type(), type) << "left as it was";
    }
}
#endif

TEST_F(SettingsFile, ReadOnlyFileIsLeftUntouched) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root may write a read-only file; the unwritable cases above stand in";
    }
    writeFile("config", "011");
    std::filesystem::permissions("config", std::filesystem::perms::owner_read);
    loadSettings();
    toggleSetting("fps");
    EXPECT_FALSE(app.showFps) << "the change stays in memory";
    EXPECT_EQ(readFile("config"), "011");
}

// The match length and the computer's level follow the three switches, so a
// file of three characters reads as before and older games still read ours.
TEST_F(SettingsFile, ChoicesFollowTheSwitchesWhenTheyDifferFromTheDefaults) {
    struct Case {
        const char* content;
        int matchWins;
        int cpuLevel;
    };
    const Case cases[] = {
        {"101", 5, 1},    {"011032", 3, 2}, {"000100", 10, 0},
        {"10110", 10, 1}, {"101071", 5, 1}, // 7 wins is no choice: the default stays
        {"10105x", 5, 1}, {"101xx2", 5, 2}, {"101053\n032", 5, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        // What an earlier file or the menus left must not show through.
        app.matchWins = 3;
        app.cpuLevel = 2;
        writeFile("config", c.content);
        loadSettings();
        EXPECT_EQ(app.matchWins, c.matchWins) << '"' << c.content << '"';
        EXPECT_EQ(app.cpuLevel, c.cpuLevel) << '"' << c.content << '"';
    }

    SetUp();
    writeFile("config", "011");
    loadSettings();
    toggleSetting("audio");
    EXPECT_EQ(readFile("config"), "010") << "defaults add nothing";
    cycleChoice("match-wins");
    EXPECT_EQ(app.matchWins, 10);
    EXPECT_EQ(readFile("config"), "010101");
    cycleChoice("cpu-level", -1);
    EXPECT_EQ(readFile("config"), "010100");
    EXPECT_EQ(getChoice("cpu-level"), "Easy");
    cycleChoice("match-wins");
    cycleChoice("match-wins");
    cycleChoice("cpu-level");
    EXPECT_EQ(readFile("config"), "010") << "back to the defaults: three characters again";
    cycleChoice("no-such-choice");
    EXPECT_EQ(readFile("config"), "010");
    EXPECT_EQ(getChoice("no-such-choice"), "");

    // What we write, the three switches first, reads back the same.
    cycleChoice("match-wins", -1);
    cycleChoice("cpu-level");
    SetUp();
    loadSettings();
    EXPECT_FALSE(app.fullscreen);
    EXPECT_TRUE(app.showFps);
    EXPECT_FALSE(app.audio);
    EXPECT_EQ(app.matchWins, 3);
    EXPECT_EQ(app.cpuLevel, 2);
}

// The board's mode is one more character after the choices, written only for
// Fill screen; the characters before it keep their places and meanings, so
// an older game reading the file still finds its switches and choices.
TEST_F(SettingsFile, BoardModeFollowsTheChoicesOnlyWhenTheScreenIsFilled) {
    struct Case {
        const char* content;
        bool fillBoard;
        int matchWins;
        int cpuLevel;
    };
    const Case cases[] = {
        {"101", false, 5, 1},
        {"1010511", true, 5, 1},
        {"0110320", false, 3, 2},
        {"0110321", true, 3, 2},
        {"101051x", false, 5, 1},
        {"101051\n1", false, 5, 1},
        // Only behind choices the game writes: these are no files of ours.
        {"101xx21", false, 5, 2},
        {"11111111", false, 5, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        app.fillBoard = !c.fillBoard; // what was there before must not show through
        writeFile("config", c.content);
        loadSettings();
        EXPECT_EQ(app.fillBoard, c.fillBoard) << '"' << c.content << '"';
        EXPECT_EQ(app.matchWins, c.matchWins) << '"' << c.content << '"';
        EXPECT_EQ(app.cpuLevel, c.cpuLevel) << '"' << c.content << '"';
    }

    SetUp();
    writeFile("config", "011");
    loadSettings();
    EXPECT_EQ(getChoice("board"), "Classic");
    cycleChoice("board");
    EXPECT_EQ(getChoice("board"), "Fill screen");
    EXPECT_EQ(readFile("config"), "0110511") << "the choices' defaults are written before it";
    cycleChoice("cpu-level");
    EXPECT_EQ(readFile("config"), "0110521");
    cycleChoice("board", -1);
    EXPECT_EQ(readFile("config"), "011052") << "Classic adds no character";
    cycleChoice("cpu-level", -1);
    EXPECT_EQ(readFile("config"), "011");
    cycleChoice("board", -1);
    EXPECT_TRUE(app.fillBoard) << "back from Classic wraps to Fill screen";

    // Read back as written.
    SetUp();
    loadSettings();
    EXPECT_TRUE(app.fillBoard);
    EXPECT_FALSE(app.fullscreen);
    EXPECT_TRUE(app.showFps);
    EXPECT_TRUE(app.audio);
}
