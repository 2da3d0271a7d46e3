// The addresses last joined, kept on the lines after the settings so that
// older games, which read only the first line, still read the file.

#include "app/AppState.h"
#include "app/Settings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::readFile;
using testing_support::TempWorkingDir;
using testing_support::writeFile;

namespace {

using Addresses = std::vector<std::string>;

class SettingsJoinedAddresses : public ::testing::Test {
protected:
    void SetUp() override { testing_support::resetSettings(); }
    TempWorkingDir dir;
};

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

} // namespace

TEST_F(SettingsJoinedAddresses, ReadsTheListedLinesAndSkipsDamagedOnes) {
    const std::string longest(addressTextLimit, 'a');
    struct Case {
        std::string content;
        Addresses expected;
    };
    const Case cases[] = {
        {"101", {}},
        {"101\njoin1 alpha:27000\njoin2 10.0.0.7", {"alpha:27000", "10.0.0.7"}},
        {"011\r\njoin1 alpha\r\njoin2 beta \r\n", {"alpha", "beta"}},
        // Listed by number, whatever the order of the lines.
        {"101\njoin3 c\njoin1 a\njoin2 b\n", {"a", "b", "c"}},
        // A gap leaves no hole.
        {"101\njoin2 b\njoin5 e", {"b", "e"}},
        // Numbers out of range, other keys, a number given twice, an address
        // listed twice, characters no address has, a line too long.
        {"101\njoin0 z\njoin6 z\njoin10 z\nJoin1 z\njoinX z\njoin a\nfoo bar", {}},
        {"101\njoin1 a\njoin1 b\njoin2 c", {"a", "c"}},
        {"101\njoin1 a\njoin2 a\njoin3 b", {"a", "b"}},
        {"101\njoin1 a b\njoin2 caf\xc3\xa9\njoin3 x/y\njoin4 \njoin5 ok", {"ok"}},
        {"101\njoin1 " + longest + "\njoin2 " + longest + "a", {longest}},
        // The first line keeps its meaning with lines after it.
        {"0101002\njoin1 host", {"host"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.content + "\"");
        SetUp();
        app.joinedAddresses = {"left over"};
        writeFile("config", c.content);
        loadSettings();
        EXPECT_EQ(app.joinedAddresses, c.expected);
        EXPECT_EQ(readFile("config"), c.content) << "reading never rewrites the file";
    }
    SetUp();
    writeFile("config", "0101002\njoin1 host");
    loadSettings();
    EXPECT_FALSE(app.fullscreen);
    EXPECT_TRUE(app.showFps);
    EXPECT_EQ(app.matchWins, 10);
    EXPECT_EQ(app.cpuLevel, 0);
}

TEST_F(SettingsJoinedAddresses, RememberingPutsTheNewestFirstKeepsFiveAndReadsBack) {
    writeFile("config", "011052");
    loadSettings();
    for (const char* address : {"a", "b", "c", "d", "e", "f"}) {
        rememberJoinedAddress(address);
    }
    EXPECT_EQ(app.joinedAddresses, (Addresses{"f", "e", "d", "c", "b"}));
    rememberJoinedAddress("c");
    EXPECT_EQ(app.joinedAddresses, (Addresses{"c", "f", "e", "d", "b"}))
        << "joined again, it moves to the top and is listed once";
    EXPECT_EQ(readFile("config"), "011052\njoin1 c\njoin2 f\njoin3 e\njoin4 d\njoin5 b");

    const Addresses saved = app.joinedAddresses;
    SetUp();
    loadSettings();
    EXPECT_EQ(app.joinedAddresses, saved);
    EXPECT_FALSE(app.fullscreen);
    EXPECT_EQ(app.cpuLevel, 2);
}

// Older games read only the first line and write only it: with addresses
// remembered, the first line is what it would be without them, and a file
// without any is written exactly as before.
TEST_F(SettingsJoinedAddresses, TheFirstLineStaysWhatOlderGamesRead) {
    writeFile("config", "101");
    loadSettings();
    toggleSetting("fps");
    const std::string withoutAddresses = readFile("config");
    EXPECT_EQ(withoutAddresses, "111");

    rememberJoinedAddress("10.1.2.3:4000");
    EXPECT_EQ(firstLine(readFile("config")), withoutAddresses);
    cycleChoice("volume", -1);
    EXPECT_EQ(readFile("config"), "11105100900\njoin1 10.1.2.3:4000")
        << "the later choices stay on the first line";

    // What an older game finds: its own settings, the rest unread.
    writeFile("config", "111");
    loadSettings();
    EXPECT_TRUE(app.joinedAddresses.empty());
    toggleSetting("fps");
    EXPECT_EQ(readFile("config"), "101") << "no line break or empty list is added";
}
