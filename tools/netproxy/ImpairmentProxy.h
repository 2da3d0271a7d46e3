#pragma once

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

// What the proxy does to every packet, either way.
struct Impairment {
    double delayMs = 0.0;
    // Added to each packet's delay: 0 to this many milliseconds, uniform,
    // so packets may overtake one another.
    double jitterMs = 0.0;
    double loss = 0.0;
    // After a lost packet, the chance that the next one is lost too.
    double burst = 0.0;
    double duplicate = 0.0;
};

// A UDP proxy between one client and one server on this machine, for
// trying online play on a bad network: the client sends to the proxy's
// port, the proxy passes packets on to the server and the server's answers
// back, each delayed, lost, repeated or reordered as `Impairment` says,
// seeded so a run repeats. It measures how late it sends a packet after
// it was due: its own added delay.
class ImpairmentProxy {
public:
    // Listens on 127.0.0.1:`listenPort` (0 picks a free one) and forwards to
    // 127.0.0.1:`serverPort`. Throws std::runtime_error when a socket fails.
    ImpairmentProxy(std::uint16_t listenPort, std::uint16_t serverPort, Impairment impairment,
                    std::uint32_t seed);
    ~ImpairmentProxy();
    ImpairmentProxy(const ImpairmentProxy&) = delete;
    ImpairmentProxy& operator=(const ImpairmentProxy&) = delete;

    std::uint16_t port() const { return listenPort; }
    // Takes in what has arrived and sends what is due, waiting at most
    // `waitMs` for something to happen.
    void pump(int waitMs);

    struct Counts {
        long received = 0;
        long lost = 0;
        long duplicated = 0;
        long sent = 0;
    };
    const Counts& counts() const { return counted; }
    // Whether no packet waits to be sent.
    bool idle() const { return held.empty(); }
    // How late packets left after they were due, in microseconds.
    const std::vector<double>& lateness() const { return late; }

private:
    using Clock = std::chrono::steady_clock;
    struct Held {
        Clock::time_point due;
        bool toServer;
        std::vector<std::uint8_t> bytes;
    };

    void receive(int socket, bool toServer);
    void schedule(std::vector<std::uint8_t> bytes, bool toServer);
    void sendDue();
    bool chance(bool toServer, double p);

    Impairment impairment;
    // One stream of chances each way, so that the n-th packet each way
    // meets the same fate however the two ways interleave.
    std::mt19937 random[2];
    int clientSide = -1;
    int serverSide = -1;
    std::uint16_t listenPort = 0;
    sockaddr_in server{};
    sockaddr_in client{};
    bool clientKnown = false;
    bool lastLost[2] = {false, false};
    std::vector<Held> held;
    Counts counted;
    std::vector<double> late;
};
