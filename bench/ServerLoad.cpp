// What a server's rooms cost it: a server and bots filling ROOMS rooms of
// four, all in this process over real UDP on the loopback interface, step
// by step as fast as they go (the bots' own work is not counted). Prints,
// for each count of rooms, the server's processor time per room and tick,
// what that makes per room-second and the rooms one core holds at 60 ticks
// a second, the slowest ticks of the server with that many rooms, how many
// of its ticks took longer than a tick's length (at 60 ticks a second, those
// would be late) and the bytes it sends per room-second.
//
//   brakmoor_serverload [--seconds S] [ROOMS...]   (default: 20 s, 10 20 40)
#include "app/BuildInfo.h"
#include "net/Bots.h"
#include "net/RoomServer.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The processor time this thread has used, in microseconds.
double threadMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

constexpr double tickMicroseconds = 1e6 / 60;

void measure(int rooms, int seconds) {
    std::ostringstream log;
    std::string error;
    std::unique_ptr<RoomServer> server = RoomServer::open(0, gameVersion(), log, error);
    if (!server) {
        std::fprintf(stderr, "brakmoor_serverload: %s\n", error.c_str());
        return;
    }
    BotCrowd crowd({"127.0.0.1", server->port(), "load"}, 4, rooms, gameVersion());
    // Until every room plays, then for `seconds` of play in every room.
    const auto playing = [&] {
        int count = 0;
        for (const auto& bot : crowd.bots) {
            count += bot->game->phase == OnlineGame::Phase::Playing ? 1 : 0;
        }
        return count == 4 * rooms;
    };
    while (!playing()) {
        server->step();
        crowd.step();
    }
    const long ticksBefore = server->roomTicks();
    const long bytesBefore = server->network().bytesSent();
    const long wanted = static_cast<long>(rooms) * seconds * 60;
    std::vector<double> steps;
    double total = 0;
    while (server->roomTicks() - ticksBefore < wanted) {
        const double start = threadMicroseconds();
        server->step();
        const double spent = threadMicroseconds() - start;
        steps.push_back(spent);
        total += spent;
        crowd.step();
    }
    const long ticks = server->roomTicks() - ticksBefore;
    const double bytes = static_cast<double>(server->network().bytesSent() - bytesBefore);
    std::sort(steps.begin(), steps.end());
    const double perRoomTick = total / static_cast<double>(ticks);
    const double p99 = steps[steps.size() * 99 / 100];
    long desyncs = 0;
    for (const auto& bot : crowd.bots) {
        desyncs += bot->game->desyncs;
    }
    const auto late = std::count_if(steps.begin(), steps.end(),
                                    [](double spent) { return spent > tickMicroseconds; });
    std::printf("%6d %10ld %12.1f %16.3f %12.0f %12.0f %12.0f %12.0f %8ld %14.0f %8ld\n", rooms,
                ticks, perRoomTick, perRoomTick * 60 / 1000, tickMicroseconds / perRoomTick,
                steps[steps.size() / 2], p99, steps.back(), static_cast<long>(late),
                bytes / (static_cast<double>(ticks) / 60), desyncs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    int seconds = 20;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--seconds" && i + 1 < argc) {
            seconds = std::max(1, std::atoi(argv[++i]));
        } else {
            counts.push_back(std::max(1, std::atoi(argv[i])));
        }
    }
    if (counts.empty()) {
        counts = {10, 20, 40};
    }
    std::printf("%6s %10s %12s %16s %12s %12s %12s %12s %8s %14s %8s\n", "rooms", "room ticks",
                "us/room-tick", "cpu ms/room-s", "rooms/core", "tick p50 us", "tick p99 us",
                "tick max us", "late", "bytes/room-s", "desyncs");
    for (int rooms : counts) {
        measure(rooms, seconds);
    }
    return 0;
}
