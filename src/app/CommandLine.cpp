#include "app/CommandLine.h"

#include "app/BuildInfo.h"

#include <ostream>

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine command;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--replay" || argument == "--verify-replay") {
            if (i + 1 >= arguments.size()) {
                command.request = CommandLine::Request::Mistake;
                command.mistake = "brakmoor: " + argument + " needs a replay file";
                return command;
            }
            command.replayFile = arguments[++i];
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
    return command;
}

std::string usageText() {
    return "Usage: brakmoor [--fullscreen | --windowed] [--replay FILE]\n"
           "       brakmoor --verify-replay FILE\n"
           "       brakmoor --help | --version\n"
           "A top-down tank battle for two to four players.\n"
           "\n"
           "  --fullscreen  start in full screen, for this run only\n"
           "  --windowed    start in a 1280 x 720 window, for this run only\n"
           "  --replay FILE  watch a recorded round or match after loading\n"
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
