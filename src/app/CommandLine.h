#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// What the player asked for on the command line.
struct CommandLine {
    enum class Request { Play, Help, Version, VerifyReplay, Mistake };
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
    // --join HOST[:PORT]: join the online game there after loading.
    std::string joinAddress;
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

// Whether `text` reads as HOST or HOST:PORT, by the rules the join screen
// applies: a host name or dotted address of letters, digits, dots and
// hyphens (at most 253), and a port from 1 to 65535.
bool isNetAddressText(const std::string& text);
// A port from 1 to 65535 in decimal digits, or nothing.
std::optional<std::uint16_t> readPort(const std::string& text);

std::string usageText();
std::string versionText();

// Answers the requests that need no window and no game: help and version on
// `out`, a mistake and the usage on `err`. Returns the exit status then, or
// nothing when the game should start or a replay be verified.
std::optional<int> answerWithoutWindow(const CommandLine& command, std::ostream& out,
                                       std::ostream& err);
