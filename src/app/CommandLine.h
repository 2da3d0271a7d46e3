#pragma once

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
    // With Request::Mistake: the one line that names what was not understood.
    std::string mistake;
};

// The exit status for a command line the game does not understand.
constexpr int usageErrorStatus = 2;

// Reads the arguments after the program name. They are taken in order: the
// first of --help, --version or an argument not understood decides the
// request, and of --fullscreen and --windowed the last one counts.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText();
std::string versionText();

// Answers the requests that need no window and no game: help and version on
// `out`, a mistake and the usage on `err`. Returns the exit status then, or
// nothing when the game should start or a replay be verified.
std::optional<int> answerWithoutWindow(const CommandLine& command, std::ostream& out,
                                       std::ostream& err);
