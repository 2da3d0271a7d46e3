#include "app/CommandLine.h"

#include "app/BuildInfo.h"

#include <ostream>

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine command;
    for (const std::string& argument : arguments) {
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
    return "Usage: brakmoor [--fullscreen | --windowed]\n"
           "       brakmoor --help | --version\n"
           "A top-down tank battle for two to four players.\n"
           "\n"
           "  --fullscreen  start in full screen, for this run only\n"
           "  --windowed    start in a 1280 x 720 window, for this run only\n"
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
