// The settings file as careless editors and small machines leave it: a
// byte-order mark and Windows line ends in front of and behind the
// characters, and a limit on file sizes when saving.

#include "app/AppState.h"
#include "app/Settings.h"
#include "support/TestSupport.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using testing_support::readFile;
using testing_support::TempWorkingDir;
using testing_support::writeFile;

namespace {

class SettingsText : public ::testing::Test {
protected:
    void SetUp() override { testing_support::resetSettings(); }
    TempWorkingDir dir;
};

const std::string bom = "\xEF\xBB\xBF";

} // namespace

// What a Windows editor writes must mean what the characters say, and the
// next save writes them back plainly.
TEST_F(SettingsText, AByteOrderMarkAndLineEndsAroundTheCharactersAreSkipped) {
    struct Case {
        std::string content;
        bool fullscreen, fps, audio;
        int matchWins, cpuLevel;
        const char* saved;
    };
    const Case cases[] = {
        {bom + "011102", false, true, true, 10, 2, "011102"},
        {bom + "011102\r\n", false, true, true, 10, 2, "011102"},
        {bom + "011102  \r\n", false, true, true, 10, 2, "011102"},
        {bom + "011102\n", false, true, true, 10, 2, "011102"},
        {"011102 \t\r\n", false, true, true, 10, 2, "011102"},
        {bom + "010\r\n111\r\n", false, true, false, 5, 1, "010"},
        {bom + "100", true, false, false, 5, 1, "100"},
        {bom + "00", false, false, true, 5, 1, "001"},
        {bom + "\r\n", true, false, true, 5, 1, "101"},
        {bom, true, false, true, 5, 1, "101"},
        {bom + "030", false, false, false, 5, 1, "000"},
    };
    for (const Case& c : cases) {
        SetUp();
        writeFile("config", c.content);
        loadSettings();
        SCOPED_TRACE(::testing::PrintToString(c.content));
        EXPECT_EQ(app.fullscreen, c.fullscreen);
        EXPECT_EQ(app.showFps, c.fps);
        EXPECT_EQ(app.audio, c.audio);
        EXPECT_EQ(app.matchWins, c.matchWins);
        EXPECT_EQ(app.cpuLevel, c.cpuLevel);
        EXPECT_EQ(readFile("config"), c.content) << "reading never rewrites the file";
        toggleSetting("none"); // saves what was read
        EXPECT_EQ(readFile("config"), c.saved);
    }
}

#ifndef _WIN32 // limits on file sizes and their signal are POSIX matters
// Under a file-size limit the save fails like a full disk: the game goes on
// with one line, the old file stays, and nothing is left beside it. The
// signal the limit raises must not end the game, so this runs in a child
// that keeps the default handler.
TEST_F(SettingsText, SavingBeyondAFileSizeLimitFailsAsAnErrorAndLeavesNothingBehind) {
    writeFile("config", "011");
    loadSettings();
    enum Outcome { saidWhy = 10, saidNothing, savedAnyway };
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit tight{};
        getrlimit(RLIMIT_FSIZE, &tight);
        tight.rlim_cur = 1;
        setrlimit(RLIMIT_FSIZE, &tight);
        std::ostringstream said;
        std::cerr.rdbuf(said.rdbuf());
        toggleSetting("fps");
        const bool oneLine =
            said.str().find("could not save the settings in \"config\"") != std::string::npos;
        _exit(readFile("config") != "011" ? savedAnyway : oneLine ? saidWhy : saidNothing);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), saidWhy);
    EXPECT_EQ(readFile("config"), "011");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"config"}) << "nothing left behind beside config";
}
#endif
