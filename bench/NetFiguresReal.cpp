// Online play's figures over the real network: two machines in this process
// play computer players' rounds at 60 frames a second through our UDP
// impairment proxy on the loopback interface, for a minute per line. Unlike
// the simulated link's figures these include ENet's own headers,
// acknowledgements and pings, and a real clock's jitter. Prints, per line:
// the input delay used, rollbacks a second and their length, stalls per
// 3-minute round, what the joining machine sends a second (ENet's bytes, and
// with UDP and IP headers), and desyncs.

#include "ImpairmentProxy.h"
#include "app/BuildInfo.h"
#include "support/OnlineMachines.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

constexpr auto frame = std::chrono::microseconds(16667);
constexpr int secondsPerLine = 60;
constexpr double threeMinutes = 3 * 60;
// UDP and IPv4 headers of one datagram.
constexpr int udpIpBytes = 28;

struct Line {
    int roundTripMs;
    double jitterMs;
    double loss;
};

int percentile(const std::array<long, predictionWindow + 2>& lengths, long total, double share) {
    long seen = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        seen += lengths[i];
        if (static_cast<double>(seen) >= share * static_cast<double>(total)) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(lengths.size()) - 1;
}

bool play(const Line& line) {
    std::string error;
    testsupport::OnlineMachine host(OnlineGame::host(0, gameVersion(), error));
    if (!host.game) {
        std::fprintf(stderr, "cannot host: %s\n", error.c_str());
        return false;
    }
    // Each way carries half the round trip, its jitter spread about it.
    const double oneWay = line.roundTripMs / 2.0 - line.jitterMs / 4.0;
    ImpairmentProxy proxy(0, host.game->port(),
                          {oneWay, line.jitterMs / 2.0, line.loss, line.loss > 0 ? 0.2 : 0.0, 0.0},
                          7);
    testsupport::OnlineMachine guest(
        OnlineGame::join({"127.0.0.1", proxy.port(), {}}, gameVersion(), error));
    if (!guest.game) {
        std::fprintf(stderr, "cannot join: %s\n", error.c_str());
        return false;
    }
    const auto frameOf = [&] {
        proxy.pump(0);
        host.step();
        guest.step();
        proxy.pump(0);
    };
    const auto started = std::chrono::steady_clock::now();
    auto next = started;
    bool claimed = false;
    while (host.game->phase == OnlineGame::Phase::Lobby) {
        frameOf();
        if (!claimed && guest.game->phase == OnlineGame::Phase::Lobby) {
            host.game->claim(0, SeatHolder::Computer);
            guest.game->claim(1, SeatHolder::Computer);
            host.game->setMode(true, 99);
            claimed = true;
        }
        if (host.game->lobby.seatsTaken() == 2) {
            host.game->start();
        }
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(20)) {
            std::fprintf(stderr, "the guest never joined\n");
            return false;
        }
        next += frame;
        std::this_thread::sleep_until(next);
    }
    const long bytesBefore = guest.game->bytesSent();
    const long datagramsBefore = guest.game->network().datagramsSent();
    const auto playing = std::chrono::steady_clock::now();
    for (int frames = 0; frames < secondsPerLine * 60; ++frames) {
        frameOf();
        next += frame;
        std::this_thread::sleep_until(next);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - playing).count();
    testsupport::OnlineMachine* machines[] = {&host, &guest};
    long rollbacks = 0;
    long stalls = 0;
    std::array<long, predictionWindow + 2> lengths{};
    for (testsupport::OnlineMachine* machine : machines) {
        const OnlineGame::Figures figures = machine->game->figures();
        rollbacks += figures.rollbacks;
        stalls += figures.stalls;
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            lengths[i] += figures.rollbackLengths[i];
        }
    }
    const long bytes = guest.game->bytesSent() - bytesBefore;
    const long datagrams = guest.game->network().datagramsSent() - datagramsBefore;
    const int delay = guest.game->peer() ? guest.game->peer()->session().delay() : -1;
    std::printf("%8d %7.0f %5.0f%% %6d %12.2f %8d %8d %14.2f %12.0f %14.0f %8ld %7zu\n",
                line.roundTripMs, line.jitterMs / 2, line.loss * 100, delay,
                static_cast<double>(rollbacks) / 2 / seconds, percentile(lengths, rollbacks, 0.5),
                percentile(lengths, rollbacks, 0.99),
                static_cast<double>(stalls) / 2 / (seconds / threeMinutes),
                static_cast<double>(bytes) / seconds,
                static_cast<double>(bytes + udpIpBytes * datagrams) / seconds,
                host.game->desyncs + guest.game->desyncs, host.winners.size());
    std::fflush(stdout);
    return true;
}

} // namespace

int main() {
    std::printf("Online play over the real network through the impairment proxy, %d s of two "
                "machines per line\n",
                secondsPerLine);
    std::printf("%8s %7s %6s %6s %12s %8s %8s %14s %12s %14s %8s %7s\n", "rtt ms", "+-ms", "loss",
                "delay", "rollbacks/s", "median", "p99", "stalls/3 min", "upload B/s",
                "with UDP+IP", "desyncs", "rounds");
    try {
        for (const Line& line : {Line{50, 0, 0.0}, Line{150, 30, 0.05}, Line{250, 30, 0.05}}) {
            if (!play(line)) {
                return 1;
            }
        }
    } catch (const std::runtime_error& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
