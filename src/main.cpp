/*
 * Chooses one of three runs from the command line: an answer printed without a window, a replay
 * check, or the game itself, opened on a loading scene that carries the command's choices. The
 * exit status is what the chosen run returns, or 2 when a LookupError from the game reaches main.
 */
#include "app/CommandLine.h"
#include "app/FatalMessage.h"
#include "app/Loop.h"
#include "assets/AssetLoader.h"
#include "assets/LookupError.h"
#include "game/ReplayFiles.h"
#include "net/NetLink.h"
#include "scenes/LoadingScene.h"

#include <iostream>

int main(int argc, char* argv[]) {
    // Help, version and mistakes are answered before anything needs a display.
    const CommandLine command = parseCommandLine(
        argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>());
    if (const std::optional<int> status = answerWithoutWindow(command, std::cout, std::cerr)) {
        return *status;
    }
    if (command.request == CommandLine::Request::VerifyReplay) {
        return verifyReplayFile(command.replayFile, std::cout, std::cerr);
    }
    try {
        // The scene factory captures command by reference, which holds because command lives until
        // main returns.
        const int status = runGame(
            [&command] {
                auto loading = std::make_unique<LoadingScene>();
                loading->replayToWatch = command.replayFile;
                // hostPort is read only under this test, so a port without a host request has no
                // effect here.
                if (command.host) {
                    loading->hostOnPort = command.hostPort.value_or(defaultPort);
                }
                loading->addressToJoin = command.joinAddress;
                return loading;
            },
            command.fullscreen);
        releaseConsole();
        endAtOnceIfLoaderLeftRunning(status);
        return status;
    } catch (const LookupError& error) {
        reportFatal(std::string(error.what()) + ": \"" + error.key() + "\"");
        endAtOnceIfLoaderLeftRunning(2);
        return 2;
    }
}
