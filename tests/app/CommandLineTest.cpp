/*
 * Checks the command line from its arguments to its effects: parseCommandLine turns a list of
 * words into a CommandLine value, and answerWithoutWindow either answers that value with text and
 * an exit status or returns no status, so that the caller carries on. Most tests are tables, where
 * each row gives the arguments and the expected fields, and SCOPED_TRACE names the row that
 * failed. The last group covers how a window mode given for one run lives beside the mode in the
 * config file. Those tests work on the shared app state and a config file in a temporary
 * directory, and the order is load first, override second, because loading drops an override.
 */
#include "app/CommandLine.h"
#include "app/AppState.h"
#include "app/BuildInfo.h"
#include "app/Settings.h"
#include "net/NetLink.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sstream>

using testing_support::readFile;
using testing_support::TempWorkingDir;
using testing_support::writeFile;

namespace {

using Request = CommandLine::Request;

// One row of the table below: the arguments and what parsing must make of them. The fields read
// before a mistake are checked as well, so a row such as --fullscreen -x expects both the mistake
// and fullscreen set to true.
struct ParseCase {
    std::vector<std::string> arguments;
    Request request;
    // Three states: true or false when a mode option was read, and nullopt when none was, which
    // leaves the choice to the settings.
    std::optional<bool> fullscreen;
    // The whole message without a line break; empty when the arguments are accepted.
    std::string mistake;
};

// Puts each argument in brackets so that an empty one, or one with a space in it, can be seen in a
// failure message: {"--host", ""} becomes "arguments: [--host] []".
std::string shown(const std::vector<std::string>& arguments) {
    std::string text = "arguments:";
    for (const std::string& argument : arguments) {
        text += " [" + argument + "]";
    }
    return text;
}

} // namespace

// Parsing goes from left to right and stops at the first help, version or mistake, so a row's
// expected fields depend on the order of its words. --windowed --version keeps fullscreen at false
// because the mode was read before the parser stopped.
TEST(CommandLineParse, ReadsTheOptionsInOrder) {
    const ParseCase cases[] = {
        {{}, Request::Play, std::nullopt, ""},
        {{"--fullscreen"}, Request::Play, true, ""},
        {{"--windowed"}, Request::Play, false, ""},
        {{"--fullscreen", "--windowed"}, Request::Play, false, ""}, // the last mode counts
        {{"--windowed", "--fullscreen"}, Request::Play, true, ""},
        {{"--help"}, Request::Help, std::nullopt, ""},
        {{"-h"}, Request::Help, std::nullopt, ""},
        {{"--version"}, Request::Version, std::nullopt, ""},
        {{"--windowed", "--version"}, Request::Version, false, ""},
        // The first answer or mistake decides; nothing after it is read.
        {{"--help", "--bogus"}, Request::Help, std::nullopt, ""},
        {{"--version", "--help"}, Request::Version, std::nullopt, ""},
        {{"--bogus", "--help"},
         Request::Mistake,
         std::nullopt,
         "brakmoor: unknown option '--bogus'"},
        {{"--fullscreen", "-x"}, Request::Mistake, true, "brakmoor: unknown option '-x'"},
        // Options are whole words: no abbreviations, values or other cases.
        {{"--full"}, Request::Mistake, std::nullopt, "brakmoor: unknown option '--full'"},
        {{"--help=all"}, Request::Mistake, std::nullopt, "brakmoor: unknown option '--help=all'"},
        {{"--Windowed"}, Request::Mistake, std::nullopt, "brakmoor: unknown option '--Windowed'"},
        {{"-"}, Request::Mistake, std::nullopt, "brakmoor: unknown option '-'"},
        {{"--"}, Request::Mistake, std::nullopt, "brakmoor: unknown option '--'"},
        {{"-v"}, Request::Mistake, std::nullopt, "brakmoor: unknown option '-v'"},
        // The game takes no file or other plain argument.
        {{"level1"}, Request::Mistake, std::nullopt, "brakmoor: unexpected argument 'level1'"},
        {{""}, Request::Mistake, std::nullopt, "brakmoor: unexpected argument ''"},
        {{"windowed"}, Request::Mistake, std::nullopt, "brakmoor: unexpected argument 'windowed'"},
        // A replay option takes the next argument as its file, whatever it looks like.
        {{"--replay", "a.replay", "--windowed"}, Request::Play, false, ""},
        {{"--replay", "--help"}, Request::Play, std::nullopt, ""},
        {{"--verify-replay", "a.replay", "--bogus"}, Request::VerifyReplay, std::nullopt, ""},
        {{"--replay"}, Request::Mistake, std::nullopt, "brakmoor: --replay needs a replay file"},
        {{"--windowed", "--verify-replay"},
         Request::Mistake,
         false,
         "brakmoor: --verify-replay needs a replay file"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(shown(c.arguments));
        const CommandLine command = parseCommandLine(c.arguments);
        EXPECT_EQ(command.request, c.request);
        EXPECT_EQ(command.fullscreen, c.fullscreen);
        EXPECT_EQ(command.mistake, c.mistake);
    }
    // The table has no column for the replay file, so these two lines check it apart. The first
    // shows that --help was stored as a file name and not obeyed.
    EXPECT_EQ(parseCommandLine({"--replay", "--help"}).replayFile, "--help");
    EXPECT_EQ(parseCommandLine({"--verify-replay", "x.replay"}).replayFile, "x.replay");
}

// The two options treat the next word differently. --host may stand alone, so a following option
// is left to be read as an option, while any other word must be a valid port. --join must have an
// address, so a following option makes it a mistake with joinAddress left empty.
TEST(CommandLineParse, HostAndJoinTakeAPortOrAnAddressThatWouldDo) {
    struct Case {
        std::vector<std::string> arguments;
        Request request;
        bool host;
        // Empty when no port was given or the one given was refused, which is not the same as 0, a
        // port the player may ask for.
        std::optional<std::uint16_t> hostPort;
        // Filled even when the address is refused: host:0 is a mistake, yet the text stays here
        // and is quoted in the message.
        std::string joinAddress;
        std::string mistake;
    };
    // Ports are decimal without leading zeros: 0 and 65535 pass, while 00, 027272 and 65536 do
    // not. In the rows that combine two ways in, the fields keep what each option gave, so
    // --replay r.replay --host 4000 ends as a mistake with host true and hostPort 4000.
    const Case cases[] = {
        {{"--host"}, Request::Play, true, std::nullopt, "", ""},
        {{"--host", "27000"}, Request::Play, true, 27000, "", ""},
        {{"--host", "1"}, Request::Play, true, 1, "", ""},
        {{"--host", "65535", "--windowed"}, Request::Play, true, 65535, "", ""},
        // An option after --host is no port.
        {{"--host", "--windowed"}, Request::Play, true, std::nullopt, "", ""},
        {{"--host", "--help"}, Request::Help, true, std::nullopt, "", ""},
        {{"--host", "0"}, Request::Play, true, 0, "", ""}, // any free port
        {{"--host", "00"},
         Request::Mistake,
         true,
         std::nullopt,
         "",
         "brakmoor: --host takes a port from 0 to 65535, not '00'"},
        {{"--host", "65536"},
         Request::Mistake,
         true,
         std::nullopt,
         "",
         "brakmoor: --host takes a port from 0 to 65535, not '65536'"},
        {{"--host", "http"},
         Request::Mistake,
         true,
         std::nullopt,
         "",
         "brakmoor: --host takes a port from 0 to 65535, not 'http'"},
        {{"--host", "027272"},
         Request::Mistake,
         true,
         std::nullopt,
         "",
         "brakmoor: --host takes a port from 0 to 65535, not '027272'"},
        {{"--host", ""},
         Request::Mistake,
         true,
         std::nullopt,
         "",
         "brakmoor: --host takes a port from 0 to 65535, not ''"},
        {{"--join", "192.168.1.20"}, Request::Play, false, std::nullopt, "192.168.1.20", ""},
        {{"--join", "games.example.org:27000", "--fullscreen"},
         Request::Play,
         false,
         std::nullopt,
         "games.example.org:27000",
         ""},
        {{"--join", "games.example.org/friday-night"},
         Request::Play,
         false,
         std::nullopt,
         "games.example.org/friday-night",
         ""},
        {{"--join", "host:4000/room/x"},
         Request::Mistake,
         false,
         std::nullopt,
         "host:4000/room/x",
         "brakmoor: --join needs an address, HOST[:PORT][/ROOM], not 'host:4000/room/x'"},
        {{"--join"},
         Request::Mistake,
         false,
         std::nullopt,
         "",
         "brakmoor: --join needs an address, HOST[:PORT][/ROOM]"},
        {{"--join", "host:0"},
         Request::Mistake,
         false,
         std::nullopt,
         "host:0",
         "brakmoor: --join needs an address, HOST[:PORT][/ROOM], not 'host:0'"},
        {{"--join", "two words"},
         Request::Mistake,
         false,
         std::nullopt,
         "two words",
         "brakmoor: --join needs an address, HOST[:PORT][/ROOM], not 'two words'"},
        {{"--join", "--windowed"},
         Request::Mistake,
         false,
         std::nullopt,
         "",
         "brakmoor: --join needs an address, HOST[:PORT][/ROOM]"},
        // One way in at a time.
        {{"--host", "--join", "a"},
         Request::Mistake,
         true,
         std::nullopt,
         "a",
         "brakmoor: only one of --host, --join, --replay, --serve and --bot at a time"},
        {{"--replay", "r.replay", "--host", "4000"},
         Request::Mistake,
         true,
         4000,
         "",
         "brakmoor: only one of --host, --join, --replay, --serve and --bot at a time"},
        {{"--join", "a", "--replay", "r.replay"},
         Request::Mistake,
         false,
         std::nullopt,
         "a",
         "brakmoor: only one of --host, --join, --replay, --serve and --bot at a time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.arguments));
        const CommandLine command = parseCommandLine(c.arguments);
        EXPECT_EQ(command.request, c.request);
        EXPECT_EQ(command.host, c.host);
        EXPECT_EQ(command.hostPort, c.hostPort);
        EXPECT_EQ(command.joinAddress, c.joinAddress);
        EXPECT_EQ(command.mistake, c.mistake);
    }
    std::ostringstream out;
    std::ostringstream err;
    // A refused port ends like any other mistake: status 2, with the message and then the usage
    // text on the error stream.
    EXPECT_EQ(answerWithoutWindow(parseCommandLine({"--host", "x"}), out, err), 2);
    EXPECT_EQ(err.str(), "brakmoor: --host takes a port from 0 to 65535, not 'x'\n" + usageText());
}

// The command line must refuse exactly what the join screen refuses, or an
// address would pass one and fail the other.
TEST(CommandLineParse, AddressesAreJudgedAsTheJoinScreenJudgesThem) {
    // Host names are tried at 253 characters, with and without a port, and at 254; room names
    // further down at 24 and 25. Two checks that count differently by one would disagree on one of
    // these.
    const std::string longest(253, 'h');
    const std::string texts[] = {"host",
                                 "host:1",
                                 "host:65535",
                                 "10.0.0.1:27272",
                                 "a-b.c",
                                 longest,
                                 longest + ":80",
                                 longest + "h",
                                 "",
                                 ":",
                                 ":27272",
                                 "host:",
                                 "host:0",
                                 "host:65536",
                                 "host:123456",
                                 "host:-1",
                                 "host:+80",
                                 "host:8o",
                                 "two words",
                                 "host/path",
                                 "host:80:80",
                                 "[::1]:80",
                                 "caf\xc3\xa9",
                                 "host_name",
                                 "host:00080",
                                 "host:80/r",
                                 "h/a-b_C9",
                                 "host/",
                                 "host/a b",
                                 "h/r/x",
                                 "h/" + std::string(24, 'r'),
                                 "h/" + std::string(25, 'r'),
                                 "h:0/r"};
    for (const std::string& text : texts) {
        // Only agreement is asserted, not which answer is right, so a text can be added here
        // without knowing its verdict. An address that must be accepted or refused belongs in a
        // table with an expected request.
        EXPECT_EQ(isNetAddressText(text), parseNetAddress(text).has_value()) << '"' << text << '"';
    }
}

// Covers the options for running a server, bots and watching. A refused value leaves its field at
// the default: --bots 5 is out of range, so bots stays 4 while botAddress keeps the srv/r read
// before it.
TEST(CommandLineParse, ServeBotsAndWatchStartAsAsked) {
    struct Case {
        std::vector<std::string> arguments;
        CommandLine::Request request;
        std::optional<std::uint16_t> port;
        std::string bot;
        // The defaults are 4 bots, 1 room and 0 seconds, and rows that do not set them expect
        // exactly these. Changing a default in the parser means changing nearly the whole table.
        int bots, rooms, seconds;
        std::string mistake;
    };
    using Request = CommandLine::Request;
    // Unlike --join, --bot demands a room and does not keep an address it refuses: srv alone is a
    // mistake and botAddress stays empty. A number option at the end of the line is reported as
    // having the value ''.
    const Case cases[] = {
        {{"--serve"}, Request::Serve, std::nullopt, "", 4, 1, 0, ""},
        {{"--serve", "0"}, Request::Serve, 0, "", 4, 1, 0, ""},
        {{"--serve", "4000"}, Request::Serve, 4000, "", 4, 1, 0, ""},
        {{"--serve", "x"},
         Request::Mistake,
         std::nullopt,
         "",
         4,
         1,
         0,
         "brakmoor: --serve takes a port from 0 to 65535, not 'x'"},
        {{"--bot", "srv:4000/load", "--bots", "3", "--rooms", "40", "--seconds", "60"},
         Request::Bots,
         std::nullopt,
         "srv:4000/load",
         3,
         40,
         60,
         ""},
        {{"--bot", "srv"},
         Request::Mistake,
         std::nullopt,
         "",
         4,
         1,
         0,
         "brakmoor: --bot needs a server's address and room, HOST[:PORT]/ROOM"},
        {{"--bot", "srv/r", "--bots", "5"},
         Request::Mistake,
         std::nullopt,
         "srv/r",
         4,
         1,
         0,
         "brakmoor: --bots takes a number from 1 to 4, not '5'"},
        {{"--bot", "srv/r", "--rooms"},
         Request::Mistake,
         std::nullopt,
         "srv/r",
         4,
         1,
         0,
         "brakmoor: --rooms takes a number from 1 to 1000, not ''"},
        {{"--serve", "--bot", "srv/r"},
         Request::Mistake,
         std::nullopt,
         "srv/r",
         4,
         1,
         0,
         "brakmoor: only one of --host, --join, --replay, --serve and --bot at a time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.arguments));
        const CommandLine command = parseCommandLine(c.arguments);
        EXPECT_EQ(command.request, c.request);
        EXPECT_EQ(command.servePort, c.port);
        EXPECT_EQ(command.botAddress, c.bot);
        EXPECT_EQ(command.bots, c.bots);
        EXPECT_EQ(command.botRooms, c.rooms);
        EXPECT_EQ(command.botSeconds, c.seconds);
        EXPECT_EQ(command.mistake, c.mistake);
        std::ostringstream out, err;
        if (c.request != Request::Mistake) {
            // Serve and Bots are not answered here: no status means that the caller still has to
            // start them.
            EXPECT_EQ(answerWithoutWindow(command, out, err), std::nullopt);
        }
    }
    // Watching is a Play request with the watch flag set, and its address goes into the same
    // joinAddress that --join uses.
    const CommandLine watching = parseCommandLine({"--watch", "srv:4000/r", "--windowed"});
    EXPECT_EQ(watching.request, Request::Play);
    EXPECT_TRUE(watching.watch);
    EXPECT_EQ(watching.joinAddress, "srv:4000/r");
    // Both options would fill joinAddress, and this pair has a message of its own, apart from the
    // one for the other ways in.
    EXPECT_EQ(parseCommandLine({"--join", "a", "--watch", "b"}).mistake,
              "brakmoor: only one of --join and --watch at a time");
    EXPECT_EQ(parseCommandLine({"--watch", "a b"}).mistake,
              "brakmoor: --watch needs an address, HOST[:PORT][/ROOM], not 'a b'");
}

// What each request prints where, and the exit status it ends with.
TEST(CommandLineAnswer, PrintsToTheRightStreamAndEndsWithTheRightStatus) {
    struct Case {
        std::vector<std::string> arguments;
        // Empty when the request is not answered with text, so the game should go on to start;
        // nothing may be printed then.
        std::optional<int> status;
        std::string out, err;
    };
    const std::string usage = usageText();
    const Case cases[] = {
        {{}, std::nullopt, "", ""},
        {{"--windowed"}, std::nullopt, "", ""},
        {{"--help"}, 0, usage, ""},
        {{"--version"}, 0, std::string("Brakmoor ") + gameVersion() + "\n", ""},
        {{"--fast"}, 2, "", "brakmoor: unknown option '--fast'\n" + usage},
        {{"maze.txt"}, 2, "", "brakmoor: unexpected argument 'maze.txt'\n" + usage},
    };
    // New streams for each row, and both are compared, so text sent to the wrong one fails twice:
    // missing in one, unexpected in the other.
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.arguments));
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(answerWithoutWindow(parseCommandLine(c.arguments), out, err), c.status);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(err.str(), c.err);
    }
}

TEST(CommandLineAnswer, UsageNamesEveryOptionAndVersionIsThreeNumbers) {
    for (const char* option :
         {"--fullscreen", "--windowed", "--help", "--version", "-h", "--replay", "--verify-replay",
          "--host", "--join", "--serve", "--bot", "--bots", "--rooms", "--seconds"}) {
        EXPECT_NE(usageText().find(option), std::string::npos) << option;
    }
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with these words.
    EXPECT_EQ(usageText().rfind("Usage: brakmoor ", 0), 0u);
    // The package and the metainfo expect MAJOR.MINOR.PATCH.
    const std::string version = gameVersion();
    int major = -1, minor = -1, patch = -1;
    char end = 0;
    // The trailing %c catches anything after the third number. "1.2.3" converts three items and
    // passes, "1.2.3-rc" converts four, and "1.2" only two.
    EXPECT_EQ(std::sscanf(version.c_str(), "%d.%d.%d%c", &major, &minor, &patch, &end), 3)
        << version;
    EXPECT_GE(major, 1);
}

namespace {

// A mode given on the command line opens the window that way but is never
// saved: saving keeps the file's value until the player toggles full screen.
class FullscreenThisRun : public ::testing::Test {
protected:
    // Also called by hand for each row of the table below, since the framework runs it just once
    // per test.
    void SetUp() override {
        app.fullscreen = true;
        app.showFps = false;
        app.audio = true;
        // Cleared so that no override carries over from an earlier test or row.
        app.fullscreenToSave.reset();
    }
    // Runs after every test of the fixture, including those that never open a window, so
    // closeWindow has to cope with there being none.
    void TearDown() override { closeWindow(); }
    TempWorkingDir dir;
};

} // namespace

// The file's first three characters are full screen, frame rate display and sound. With "101" and
// a windowed run, toggling fps writes "111" and then audio "110": the first character stays 1
// although the live mode is windowed.
TEST_F(FullscreenThisRun, OtherTogglesSaveTheFilesValue) {
    struct Case {
        const char* file;
        bool thisRun;
        const char* afterFps;
        const char* afterAudio;
    };
    // Characters missing from a short file take their defaults, 101: "0" is read as 001, so
    // toggling fps gives "011".
    const Case cases[] = {
        {"101", false, "111", "110"}, {"001", true, "011", "010"},
        {"101", true, "111", "110"}, // the same mode as the file's
        {"", false, "111", "110"},   // an empty file: the default
        {"0", true, "011", "010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("file \"") + c.file + "\", this run " +
                     (c.thisRun ? "full screen" : "windowed"));
        SetUp();
        writeFile("config", c.file);
        loadSettings();
        // Must follow loadSettings, which would otherwise replace the mode with the file's.
        overrideFullscreen(c.thisRun);
        EXPECT_EQ(app.fullscreen, c.thisRun);
        EXPECT_TRUE(getSetting("fullscreen") == c.thisRun) << "the menu shows the live mode";
        EXPECT_EQ(readFile("config"), c.file) << "the option alone writes nothing";
        toggleSetting("fps");
        EXPECT_EQ(readFile("config"), c.afterFps);
        toggleSetting("audio");
        EXPECT_EQ(readFile("config"), c.afterAudio);
        EXPECT_EQ(app.fullscreen, c.thisRun) << "saving does not touch the live mode";
    }
}

// Loading creates the missing file, and the later toggle still saves full screen as 1, because the
// override to windowed must not pass for the player's choice.
TEST_F(FullscreenThisRun, MissingFileIsCreatedWithTheDefaultsNotTheOption) {
    loadSettings();
    overrideFullscreen(false);
    EXPECT_EQ(readFile("config"), "101");
    toggleSetting("fps");
    EXPECT_EQ(readFile("config"), "111");
}

// These open the real window and need an X display (Xvfb in the test run).
TEST_F(FullscreenThisRun, TogglingFullScreenSavesThePlayersChoiceFromThenOn) {
    writeFile("config", "101");
    loadSettings();
    overrideFullscreen(false);
    // Holds back whatever is printed while the window is opened and switched. It must be paired
    // with GetCapturedStdout below, as the framework allows one capture at a time.
    testing::internal::CaptureStdout();
    createWindow();
    EXPECT_EQ(app.window->getSize(), sf::Vector2u(1280, 720));

    toggleSetting("fullscreen"); // to full screen: the same as the file said
    EXPECT_TRUE(app.fullscreen);
    EXPECT_EQ(readFile("config"), "101");
    toggleSetting("fullscreen"); // back to the window: now that is saved
    EXPECT_FALSE(app.fullscreen);
    EXPECT_EQ(readFile("config"), "001");
    toggleSetting("audio");
    // Only the sound character changes; the first stays 0, now the player's own choice and no
    // longer the 1 the file began with.
    EXPECT_EQ(readFile("config"), "000");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(app.window->getSize(), sf::Vector2u(1280, 720));
}

// The file is rewritten between two loads to stand for a change from outside. The second load must
// bring back the windowed mode from the file and leave no trace of the override, so the toggle
// that follows changes the sound character alone, from "000" to "001".
TEST_F(FullscreenThisRun, ReadingTheFileAgainDropsTheOverride) {
    writeFile("config", "001");
    loadSettings();
    overrideFullscreen(true);
    writeFile("config", "000");
    loadSettings();
    EXPECT_FALSE(app.fullscreen);
    toggleSetting("audio");
    EXPECT_EQ(readFile("config"), "001");
}
