// One machine of an online match of computer players, without a window:
// hosts or joins, plays every round to the match's end over the real
// network, and prints each decided round's winner and state hash, so that
// two machines (or two builds) can be compared line by line.
//
//   brakmoor_onlinepeer --host PORT [--machines N] [--wins W] [--as-version V]
//   brakmoor_onlinepeer --join HOST:PORT [--as-version V]
// --as-version plays as another version would, to see it turned away.
#include "app/BuildInfo.h"
#include "support/OnlineMachines.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {

constexpr auto timeLimit = std::chrono::minutes(5);
// Frames come this often, as in the game.
constexpr auto frame = std::chrono::microseconds(16667);

int usage() {
    std::cerr << "usage: brakmoor_onlinepeer --host PORT [--machines N] [--wins W] "
                 "[--as-version V]\n"
                 "       brakmoor_onlinepeer --join HOST:PORT [--as-version V]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string hostPort;
    std::string joinAddress;
    int machines = 2;
    int wins = 3;
    std::string version = gameVersion();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--host") {
            hostPort = value;
        } else if (option == "--join") {
            joinAddress = value;
        } else if (option == "--machines") {
            machines = std::stoi(value);
        } else if (option == "--as-version") {
            version = value;
        } else if (option == "--wins") {
            wins = std::stoi(value);
        } else {
            return usage();
        }
    }
    if (hostPort.empty() == joinAddress.empty() || machines < 2 || machines > 4 || wins < 1) {
        return usage();
    }
    std::string error;
    std::unique_ptr<OnlineGame> game;
    if (!hostPort.empty()) {
        game = OnlineGame::host(static_cast<std::uint16_t>(std::stoi(hostPort)), version, error);
    } else if (const std::optional<NetAddress> address = parseNetAddress(joinAddress)) {
        game = OnlineGame::join(*address, version, error);
    } else {
        error = "not an address: " + joinAddress;
    }
    if (!game) {
        std::cerr << "brakmoor_onlinepeer: " << error << '\n';
        return 1;
    }
    testsupport::OnlineMachine machine(std::move(game));
    OnlineGame& online = *machine.game;
    if (online.isHost()) {
        online.claim(0, SeatHolder::Computer);
        online.setMode(true, wins);
        std::cout << "hosting on port " << online.port() << std::endl;
    }
    bool claimed = online.isHost();
    std::size_t printed = 0;
    const auto end = std::chrono::steady_clock::now() + timeLimit;
    auto next = std::chrono::steady_clock::now();
    while (!machine.matchOver || printed < machine.winners.size()) {
        if (std::chrono::steady_clock::now() > end || online.phase == OnlineGame::Phase::Ended) {
            std::cerr << "brakmoor_onlinepeer: "
                      << (online.problem.empty() ? "the match did not end in time" : online.problem)
                      << '\n';
            return 1;
        }
        machine.step();
        if (!claimed && online.phase == OnlineGame::Phase::Lobby) {
            online.claim(online.self, SeatHolder::Computer);
            claimed = true;
        }
        if (online.isHost() && online.phase == OnlineGame::Phase::Lobby &&
            online.lobby.seatsTaken() >= machines) {
            online.start();
        }
        for (; printed < machine.winners.size(); ++printed) {
            std::printf("round %zu: winner %d, hash %016llx\n", printed + 1,
                        machine.winners[printed],
                        static_cast<unsigned long long>(machine.hashes[printed]));
            std::fflush(stdout);
        }
        next += frame;
        std::this_thread::sleep_until(next);
    }
    // Linger a moment so the others have our last inputs before we go.
    const auto linger = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < linger) {
        machine.step();
        std::this_thread::sleep_for(frame);
    }
    std::cout << "desyncs " << online.desyncs << ", refused " << online.refusedMessages << ", sent "
              << online.bytesSent() << " bytes" << std::endl;
    return 0;
}
