/*
 * Turns the command line into a CommandLine record and answers the requests that need no window.
 * parseCommandLine reads the arguments from left to right, checks ports, rooms and addresses with
 * the small readers above it, and stops at the first mistake, which it stores as text instead of
 * printing. answerWithoutWindow then takes that record, prints the help, the version or the
 * mistake to the streams it is given and returns an exit status, or an empty result when the
 * caller has to carry on. Nothing is kept between calls.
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

// Takes the command by value, so the result keeps what was parsed before the mistake. The line
// comes without the program's name, put in front here, and without a newline, which
// answerWithoutWindow adds.
CommandLine mistaken(CommandLine command, const std::string& line) {
    command.request = CommandLine::Request::Mistake;
    command.mistake = "brakmoor: " + line;
    return command;
}

} // namespace

// Reads a decimal number from 1 to 65535 and gives nothing for other text, signs and spaces
// included. Leading zeros pass within five characters: "00080" is 80, "000080" is refused. The
// count options of parseCommandLine use it too.
std::optional<std::uint16_t> readPort(const std::string& text) {
    if (text.empty() || text.size() > longestPort ||
        !std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        return std::nullopt;
    }
    // At most five digits are left here, 99999 at the largest, so std::stol can neither throw nor
    // overflow.
    const long port = std::stol(text);
    if (port < 1 || port > highestPort) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(port);
}

bool isRoomName(const std::string& name) {
    return !name.empty() && name.size() <= longestRoomName &&
           std::all_of(name.begin(), name.end(), [](char c) {
               // isalnum is undefined for a negative char, which a byte above 127 can be, hence
               // the cast.
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
           });
}

// Takes the text apart from its right end: first the room, then the port, and what is left has to
// be the host. "box:80/den" gives den, 80 and box.
bool isNetAddressText(const std::string& typed) {
    const std::size_t slash = typed.find('/');
    // The first slash ends the address, so a second one lands in the room name and is refused; so
    // is "box/", whose room is empty.
    if (slash != std::string::npos && !isRoomName(typed.substr(slash + 1))) {
        return false;
    }
    const std::string text = typed.substr(0, slash);
    // The last colon splits off the port, so "a:b:80" leaves the host "a:b", which the character
    // test refuses. "box:" fails too, since an empty port is no port.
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
        // Refers to the element, not to the index, so messages still name the option after i has
        // moved on to its value.
        const std::string& argument = arguments[i];
        if (argument == "--host" || argument == "--serve") {
            (argument == "--host" ? command.host : command.serve) = true;
            std::optional<std::uint16_t>& chosen =
                argument == "--host" ? command.hostPort : command.servePort;
            // The port is optional: an option after it is no port.
            if (i + 1 < arguments.size() && arguments[i + 1].rfind('-', 0) != 0) {
                const std::string& port = arguments[++i];
                // 0 takes any free port, which the game then names.
                chosen = port == "0" ? std::optional<std::uint16_t>(0) : readPort(port);
                // Any word without a leading hyphen was taken for the port, so "--host den" ends
                // here and not as an unexpected argument.
                if (!chosen) {
                    return mistaken(command,
                                    argument + " takes a port from 0 to 65535, not '" + port + "'");
                }
            }
            continue;
        }
        if (argument == "--bot") {
            // The length test comes first, so arguments[i + 1] is read only when it exists. An
            // address without a slash is enough for --join but not here, where the room is
            // required.
            if (i + 1 >= arguments.size() || arguments[i + 1].rfind('-', 0) == 0 ||
                !isNetAddressText(arguments[i + 1]) ||
                arguments[i + 1].find('/') == std::string::npos) {
                return mistaken(command,
                                "--bot needs a server's address and room, HOST[:PORT]/ROOM");
            }
            command.botAddress = arguments[++i];
            continue;
        }
        if (argument == "--bots" || argument == "--rooms" || argument == "--seconds") {
            const std::string value = i + 1 < arguments.size() ? arguments[i + 1] : "";
            // With no argument left the value is empty, which readPort refuses, so a missing
            // number, a 0 and a word all end in the same message. "--bots 5" is read as 5 and then
            // refused, being over 4.
            const std::optional<std::uint16_t> count = readPort(value);
            const int most = argument == "--bots" ? 4 : argument == "--rooms" ? 1000 : 86400;
            if (!count || *count > most) {
                return mistaken(command, argument + " takes a number from 1 to " +
                                             std::to_string(most) + ", not '" + value + "'");
            }
            ++i;
            (argument == "--bots"    ? command.bots
             : argument == "--rooms" ? command.botRooms
                                     : command.botSeconds) = *count;
            continue;
        }
        if (argument == "--join" || argument == "--watch") {
            // No host name starts with a hyphen: that is the next option.
            if (i + 1 >= arguments.size() || arguments[i + 1].rfind('-', 0) == 0) {
                return mistaken(command, argument + " needs an address, HOST[:PORT][/ROOM]");
            }
            // A filled joinAddress marks an earlier --join or --watch, so the same option twice is
            // refused as well. An empty address cannot slip past this test, because
            // isNetAddressText refuses it below.
            if (!command.joinAddress.empty()) {
                return mistaken(command, "only one of --join and --watch at a time");
            }
            command.joinAddress = arguments[++i];
            command.watch = argument == "--watch";
            if (!isNetAddressText(command.joinAddress)) {
                return mistaken(command, argument + " needs an address, HOST[:PORT][/ROOM], not '" +
                                             command.joinAddress + "'");
            }
            continue;
        }
        if (argument == "--replay" || argument == "--verify-replay") {
            if (i + 1 >= arguments.size()) {
                command.request = CommandLine::Request::Mistake;
                command.mistake = "brakmoor: " + argument + " needs a replay file";
                return command;
            }
            command.replayFile = arguments[++i];
            if (argument == "--verify-replay") {
                command.request = CommandLine::Request::VerifyReplay;
                // Ends the parse at once: later arguments are not read, and the count of starts
                // below is not reached.
                return command;
            }
            continue;
        }
        if (argument == "-h" || argument == "--help") {
            command.request = CommandLine::Request::Help;
        } else if (argument == "--version") {
            command.request = CommandLine::Request::Version;
        } else if (argument == "--fullscreen") {
            // Reading goes on, unlike after --help, so of several --fullscreen and --windowed the
            // last one stands.
            command.fullscreen = true;
            continue;
        } else if (argument == "--windowed") {
            command.fullscreen = false;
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
    // --join and --watch share joinAddress and count as one start. "--host --join box" makes 2 and
    // is refused; --host given twice still makes 1.
    const int starts = (command.host ? 1 : 0) + (command.joinAddress.empty() ? 0 : 1) +
                       (command.replayFile.empty() ? 0 : 1) + (command.serve ? 1 : 0) +
                       (command.botAddress.empty() ? 0 : 1);
    if (starts > 1) {
        return mistaken(command,
                        "only one of --host, --join, --replay, --serve and --bot at a time");
    }
    // Only these two starts change the request; --host, --join and --replay are told by their own
    // fields.
    if (command.serve) {
        command.request = CommandLine::Request::Serve;
    } else if (!command.botAddress.empty()) {
        command.request = CommandLine::Request::Bots;
    }
    return command;
}

// Written by hand apart from the parser, so an option or limit changed in parseCommandLine has to
// be changed here too.
std::string usageText() {
    return "Usage: brakmoor [--fullscreen | --windowed]\n"
           "               [--replay FILE | --host [PORT] | --join HOST[:PORT][/ROOM]\n"
           "                | --watch HOST[:PORT][/ROOM]]\n"
           "       brakmoor --verify-replay FILE\n"
           "       brakmoor --serve [PORT]\n"
           "       brakmoor --bot HOST[:PORT]/ROOM [--bots N] [--rooms R] [--seconds S]\n"
           "       brakmoor --help | --version\n"
           "A top-down tank battle for two to four players.\n"
           "\n"
           "  --fullscreen  start in full screen, for this run only\n"
           "  --windowed    start in a 1280 x 720 window, for this run only\n"
           "  --replay FILE  watch a recorded round or match after loading\n"
           "  --host [PORT]  host an online game after loading, on PORT (default\n"
           "                27272; 0 for any free one), and wait on its join\n"
           "                screen for the others\n"
           "  --join HOST[:PORT][/ROOM]\n"
           "                join the online game at HOST after loading; on a\n"
           "                server, in ROOM (made when nobody is in it yet)\n"
           "  --watch HOST[:PORT][/ROOM]\n"
           "                the same, only to watch: no seat, and a game under\n"
           "                way may be joined\n"
           "  --serve [PORT]  hold rooms of online games on PORT (default 27272),\n"
           "                without a window, sound or resources, until stopped\n"
           "  --bot HOST[:PORT]/ROOM\n"
           "                play computer players in ROOM on a server, without a\n"
           "                window: N to a room (--bots, default 4) in R rooms\n"
           "                (--rooms: ROOM, ROOM-2, ...), for S seconds (--seconds)\n"
           "                or until stopped\n"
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
    // gameVersion returns a plain C string, and two of those cannot be added, so the first part is
    // made a std::string.
    return std::string("Brakmoor ") + gameVersion() + "\n";
}

std::optional<int> answerWithoutWindow(const CommandLine& command, std::ostream& out,
                                       std::ostream& err) {
    // There is no default label, so a compiler that checks enum switches can name a Request left
    // out; such a value would fall through to the error output below.
    switch (command.request) {
    case CommandLine::Request::Play:
    case CommandLine::Request::VerifyReplay:
    case CommandLine::Request::Serve:
    case CommandLine::Request::Bots:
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
