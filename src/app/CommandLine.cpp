/*
 * Turns the argument list into one CommandLine value and answers the requests that need no game.
 * parseCommandLine walks the arguments once, from left to right: options that take a value step
 * the index past it, and a help, version, verify or mistaken argument returns at once. A walk that
 * reaches the end leaves the request at Play and is then checked for options that exclude each
 * other. answerWithoutWindow comes after parsing and either prints and gives an exit status or
 * returns nothing, which tells the caller to go on.
 */
#include "app/CommandLine.h"

#include "app/BuildInfo.h"

#include <algorithm>
#include <cctype>
#include <ostream>

namespace {

const std::size_t longestHostName = 253;
const std::size_t longestPort = 5;
const long highestPort = 65535;

// Works on its own copy of the command, so the result keeps the options read so far and changes
// only the request and its message.
CommandLine mistaken(CommandLine command, const std::string& line) {
    command.request = CommandLine::Request::Mistake;
    command.mistake = "brakmoor: " + line;
    return command;
}

} // namespace

// The length and digit checks come before std::stol, which would throw on text without digits or
// on a number too large for long. Five digits reach 99999 at most, so the range test still has
// work: "65536" passes the first check and fails the second, while "00080" reads as 80.
std::optional<std::uint16_t> readPort(const std::string& text) {
    if (text.empty() || text.size() > longestPort ||
        !std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        return std::nullopt;
    }
    const long port = std::stol(text);
    if (port < 1 || port > highestPort) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(port);
}

// Splits at the last colon. Without one, rfind gives npos and substr takes the whole text as the
// host. "host:" fails because its port is empty, and "a:b:80" fails because the host "a:b" still
// holds a colon, so addresses written with several colons are refused.
bool isNetAddressText(const std::string& text) {
    const std::size_t colon = text.rfind(':');
    const std::string host = text.substr(0, colon);
    if (colon != std::string::npos && !readPort(text.substr(colon + 1))) {
        return false;
    }
    return !host.empty() && host.size() <= longestHostName &&
           std::all_of(host.begin(), host.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
           });
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine command;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--host") {
            command.host = true;
            // The port is optional: an option after --host is no port.
            if (i + 1 < arguments.size() && arguments[i + 1].rfind('-', 0) != 0) {
                // Stepping i here consumes the port; otherwise the next turn of the loop would
                // report it as an unexpected argument.
                const std::string& port = arguments[++i];
                // 0 takes any free port, which the game then names.
                command.hostPort = port == "0" ? std::optional<std::uint16_t>(0) : readPort(port);
                // A --host without a port never gets here, so an empty hostPort at this point
                // means text that was refused. Only the exact text "0" skips readPort; "00" goes
                // through it and is a mistake.
                if (!command.hostPort) {
                    return mistaken(command,
                                    "--host takes a port from 0 to 65535, not '" + port + "'");
                }
            }
            continue;
        }
        if (argument == "--join") {
            // No host name starts with a hyphen: that is the next option.
            if (i + 1 >= arguments.size() || arguments[i + 1].rfind('-', 0) == 0) {
                return mistaken(command, "--join needs an address, HOST or HOST:PORT");
            }
            command.joinAddress = arguments[++i];
            // An empty address is refused too, so after this check a non-empty joinAddress means
            // that --join was given; the count after the loop relies on that.
            if (!isNetAddressText(command.joinAddress)) {
                return mistaken(command, "--join needs an address, HOST or HOST:PORT, not '" +
                                             command.joinAddress + "'");
            }
            continue;
        }
        // The next argument is taken as the file name whatever it looks like, even with a leading
        // hyphen, unlike the values of --host and --join.
        if (argument == "--replay" || argument == "--verify-replay") {
            if (i + 1 >= arguments.size()) {
                command.request = CommandLine::Request::Mistake;
                command.mistake = "brakmoor: " + argument + " needs a replay file";
                return command;
            }
            command.replayFile = arguments[++i];
            // Verifying ends the parsing here, so later arguments are not read and the check for
            // several starts is not reached.
            if (argument == "--verify-replay") {
                command.request = CommandLine::Request::VerifyReplay;
                return command;
            }
            continue;
        }
        if (argument == "-h" || argument == "--help") {
            command.request = CommandLine::Request::Help;
        } else if (argument == "--version") {
            command.request = CommandLine::Request::Version;
        } else if (argument == "--fullscreen") {
            // The continue matters: without it this branch would run on to the return below and
            // drop the remaining arguments.
            command.fullscreen = true;
            continue;
        } else if (argument == "--windowed") {
            command.fullscreen = false;
            // An empty argument has no first character to test and falls to the last branch, which
            // names it as ''.
            continue;
        } else if (!argument.empty() && argument[0] == '-') {
            command.request = CommandLine::Request::Mistake;
            command.mistake = "brakmoor: unknown option '" + argument + "'";
        } else {
            command.request = CommandLine::Request::Mistake;
            command.mistake = "brakmoor: unexpected argument '" + argument + "'";
        }
        // Whatever follows an answer or a mistake is not looked at.
        return command;
    }
    // Counts kinds of start, not options: --host with --join gives 2 and is a mistake, while
    // --join given twice counts once and keeps the later address.
    const int starts = (command.host ? 1 : 0) + (command.joinAddress.empty() ? 0 : 1) +
                       (command.replayFile.empty() ? 0 : 1);
    if (starts > 1) {
        return mistaken(command, "only one of --host, --join and --replay at a time");
    }
    return command;
}

// Written by hand beside parseCommandLine: an option added or changed there needs its line here as
// well.
std::string usageText() {
    return "Usage: brakmoor [--fullscreen | --windowed]\n"
           "               [--replay FILE | --host [PORT] | --join HOST[:PORT]]\n"
           "       brakmoor --verify-replay FILE\n"
           "       brakmoor --help | --version\n"
           "A top-down tank battle for two to four players.\n"
           "\n"
           "  --fullscreen  start in full screen, for this run only\n"
           "  --windowed    start in a 1280 x 720 window, for this run only\n"
           "  --replay FILE  watch a recorded round or match after loading\n"
           "  --host [PORT]  host an online game after loading, on PORT (default\n"
           "                27272; 0 for any free one), and wait on its join\n"
           "                screen for the others\n"
           "  --join HOST[:PORT]\n"
           "                join the online game at HOST after loading\n"
           "  --verify-replay FILE\n"
           "                play a replay again without a window and say whether\n"
           "                every recorded state matched (exit 0), or not (1)\n"
           "  -h, --help    print this help and exit\n"
           "  --version     print the version and exit\n"
           "\n"
           "The settings file \"config\" in the working directory is changed only\n"
           "from the game (F11, Options). See brakmoor(6) for keys and files.\n";
}

std::string versionText() {
    return std::string("Brakmoor ") + gameVersion() + "\n";
}

// A mistake leaves the switch and is answered below it, with its own line first and the usage
// after it, both on err, so out carries only text that was asked for.
std::optional<int> answerWithoutWindow(const CommandLine& command, std::ostream& out,
                                       std::ostream& err) {
    switch (command.request) {
    case CommandLine::Request::Play:
    case CommandLine::Request::VerifyReplay:
        return std::nullopt;
    case CommandLine::Request::Help:
        out << usageText() << std::flush;
        return 0;
    case CommandLine::Request::Version:
        out << versionText() << std::flush;
        return 0;
    case CommandLine::Request::Mistake:
        break;
    }
    err << command.mistake << '\n' << usageText() << std::flush;
    return usageErrorStatus;
}
