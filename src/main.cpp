/*
 * Turns the command line into exactly one course of action: a printed answer, a replay check, a
 * room server, a crowd of bots or the windowed game. The first four return from their own branch,
 * so the window and its resources are reached only when none of them applies. Whichever runs
 * supplies the process's exit status.
 */
#include "app/CommandLine.h"
#include "app/FatalMessage.h"
#include "app/Loop.h"
#include "assets/AssetLoader.h"
#include "assets/LookupError.h"
#include "game/ReplayFiles.h"
#include "net/Bots.h"
#include "net/NetLink.h"
#include "net/RoomServer.h"
#include "scenes/LoadingScene.h"

#include <iostream>

int main(int argc, char* argv[]) {
    // Help, version and mistakes are answered before anything needs a display.
    const CommandLine command = parseCommandLine(
        argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>());
    // An empty optional means the command line asks for something to be run, so the checks below
    // go on.
    if (const std::optional<int> status = answerWithoutWindow(command, std::cout, std::cerr)) {
        return *status;
    }
    if (command.request == CommandLine::Request::VerifyReplay) {
        return verifyReplayFile(command.replayFile, std::cout, std::cerr);
    }
    // A server and bots need no display, sound or resources.
    if (command.request == CommandLine::Request::Serve) {
        return runRoomServer(command.servePort.value_or(defaultPort), std::cout, std::cerr);
    }
    if (command.request == CommandLine::Request::Bots) {
        return runBots(command.botAddress, command.bots, command.botRooms, command.botSeconds,
                       std::cout, std::cerr);
    }
    try {
        const int status = runGame(
            [&command] {
                // Runs inside runGame, which is why `command` may be captured by reference: it
                // outlives the call. The fields are filled in before the scene is handed over, and
                // hostOnPort is touched only when hosting was asked for.
                auto loading = std::make_unique<LoadingScene>();
                loading->replayToWatch = command.replayFile;
                if (command.host) {
                    loading->hostOnPort = command.hostPort.value_or(defaultPort);
                }
                loading->addressToJoin = command.joinAddress;
                loading->watchOnly = command.watch;
                return loading;
            },
            command.fullscreen);
        releaseConsole();
        endAtOnceIfLoaderLeftRunning(status);
        return status;
    } catch (const LookupError& error) {
        // Gives a line such as Menu Not Found: "pause", the message followed by the key that was
        // looked up.
        reportFatal(std::string(error.what()) + ": \"" + error.key() + "\"");
        endAtOnceIfLoaderLeftRunning(2);
        return 2;
    }
}
