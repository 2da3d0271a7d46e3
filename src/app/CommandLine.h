#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// What the player asked for on the command line.
struct CommandLine {
    enum class Request { Play, Help, Version, VerifyReplay, Serve, Bots, Mistake };
    Request request = Request::Play;
    // --fullscreen or --windowed: the mode of this run only; the settings
    // file keeps its own value.
    std::optional<bool> fullscreen;
    // --replay FILE: watch it after loading; --verify-replay FILE: play it
    // again without a window and say whether every hash matched.
    std::string replayFile;
    // --host [PORT]: host an online game after loading, on PORT (0: any
    // free one) or the game's usual port (then `hostPort` is empty).
    bool host = false;
    std::optional<std::uint16_t> hostPort;
    // --join HOST[:PORT][/ROOM]: join the online game there after loading;
    // --watch HOST[:PORT][/ROOM]: the same, only to watch.
    std::string joinAddress;
    bool watch = false;
    // --serve [PORT]: hold rooms of online games without a window until
    // stopped.
    bool serve = false;
    std::optional<std::uint16_t> servePort;
    // --bot HOST[:PORT]/ROOM [--bots N] [--rooms R] [--seconds S]: computer
    // players without a window, N to a room in R rooms (ROOM, ROOM-2, ...),
    // for S seconds or until stopped.
    std::string botAddress;
    int bots = 4;
    int botRooms = 1;
    int botSeconds = 0;
    // With Request::Mistake: the one line that names what was not understood.
    std::string mistake;
};

// The exit status for a command line the game does not understand.
constexpr int usageErrorStatus = 2;

// Reads the arguments after the program name. They are taken in order: the
// first of --help, --version or an argument not understood decides the
// request, and of --fullscreen and --windowed the last one counts. A bad
// port or address, or more than one of --host, --join and --replay, is a
// mistake.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// Whether `text` reads as HOST or HOST:PORT, either followed by /ROOM, by
// the rules the join screen applies: a host name or dotted address of
// letters, digits, dots and hyphens (at most 253), a port from 1 to 65535
// and a room's name.
bool isNetAddressText(const std::string& text);
// A room's name on a server: 1 to this many letters, digits, '-' or '_'.
constexpr std::size_t longestRoomName = 24;
bool isRoomName(const std::string& name);
// A port from 1 to 65535 in decimal digits, or nothing.
std::optional<std::uint16_t> readPort(const std::string& text);

std::string usageText();
std::string versionText();

// Answers the requests that need no window and no game: help and version on
// `out`, a mistake and the usage on `err`. Returns the exit status then, or
// nothing when the game should start or a replay be verified.
std::optional<int> answerWithoutWindow(const CommandLine& command, std::ostream& out,
                                       std::ostream& err);
