// The bad-network proxy does to packets what it is told, the same for the
// same seed, and no more: numbered packets sent through it on loopback to an
// echo server and back.
#include "ImpairmentProxy.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A UDP socket on 127.0.0.1 at a free port.
struct Endpoint {
    Endpoint() {
        socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~Endpoint() { close(socket); }
    void sendTo(std::uint16_t to, std::uint32_t number) const {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(to);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sendto(socket, &number, sizeof number, 0, reinterpret_cast<const sockaddr*>(&address),
               sizeof address);
    }
    int socket;
    std::uint16_t port;
};

struct Trip {
    // Packet numbers in the order they came back, and when.
    std::vector<std::uint32_t> arrived;
    std::map<std::uint32_t, double> roundTripMs;
    ImpairmentProxy::Counts counts;
    std::vector<double> lateness;
};

// Sends `packets` numbered packets, one a millisecond, through a proxy to
// an echo server and collects what comes back.
Trip sendThrough(Impairment impairment, std::uint32_t seed, int packets) {
    Endpoint client;
    Endpoint server;
    ImpairmentProxy proxy(0, server.port, impairment, seed);
    Trip run;
    std::map<std::uint32_t, Clock::time_point> sentAt;
    // Done once everything was sent, the proxy holds nothing and nothing
    // has come for a while; the cap only ends a run that hangs.
    const auto cap = Clock::now() + std::chrono::seconds(30);
    auto lastActivity = Clock::now();
    const auto quiet = std::chrono::milliseconds(300);
    int next = 0;
    auto nextSend = Clock::now();
    while (Clock::now() < cap &&
           (next < packets || !proxy.idle() || Clock::now() < lastActivity + quiet)) {
        if (next < packets && Clock::now() >= nextSend) {
            sentAt[static_cast<std::uint32_t>(next)] = Clock::now();
            client.sendTo(proxy.port(), static_cast<std::uint32_t>(next++));
            nextSend += std::chrono::milliseconds(1);
            lastActivity = Clock::now();
        }
        proxy.pump(1);
        std::uint32_t number;
        sockaddr_in from{};
        socklen_t length = sizeof from;
        // The server echoes to whoever sent it (the proxy).
        while (recvfrom(server.socket, &number, sizeof number, MSG_DONTWAIT,
                        reinterpret_cast<sockaddr*>(&from), &length) == sizeof number) {
            sendto(server.socket, &number, sizeof number, 0, reinterpret_cast<sockaddr*>(&from),
                   length);
            lastActivity = Clock::now();
        }
        while (recv(client.socket, &number, sizeof number, MSG_DONTWAIT) == sizeof number) {
            run.arrived.push_back(number);
            run.roundTripMs[number] =
                std::chrono::duration<double, std::milli>(Clock::now() - sentAt[number]).count();
            lastActivity = Clock::now();
        }
    }
    run.counts = proxy.counts();
    run.lateness = proxy.lateness();
    return run;
}

} // namespace

TEST(ImpairmentProxy, PassesEverythingOnInOrderWhenToldNothing) {
    const Trip run = sendThrough({}, 1, 300);
    std::vector<std::uint32_t> expected(300);
    for (std::uint32_t i = 0; i < 300; ++i) {
        expected[i] = i;
    }
    EXPECT_EQ(run.arrived, expected);
    EXPECT_EQ(run.counts.lost, 0);
    EXPECT_EQ(run.counts.sent, 600) << "each packet out and back";
    // Its own added delay, for the record (not a test: timing depends on
    // whatever else the machine runs).
    std::vector<double> late = run.lateness;
    std::sort(late.begin(), late.end());
    std::cout << "proxy's own added delay: median " << late[late.size() / 2] << " us, p99 "
              << late[late.size() * 99 / 100] << " us" << std::endl;
}

TEST(ImpairmentProxy, DelaysLosesRepeatsAndReordersAsToldAndAlikeForASeed) {
    const Impairment bad{20.0, 10.0, 0.1, 0.3, 0.05};
    const Trip run = sendThrough(bad, 7, 400);
    // Each way is a packet's chance: about 10 % lost (more in bursts), a few
    // repeated.
    const double lostShare = static_cast<double>(run.counts.lost) / run.counts.received;
    EXPECT_GT(lostShare, 0.05);
    EXPECT_LT(lostShare, 0.25);
    EXPECT_GT(run.counts.duplicated, 0);
    EXPECT_LT(run.arrived.size(), 400u);
    // No packet comes back before its two delays: 20 ms each way.
    for (const auto& [number, ms] : run.roundTripMs) {
        EXPECT_GE(ms, 2 * bad.delayMs) << "packet " << number;
    }
    // Jitter of 10 ms on packets a millisecond apart puts some out of order.
    int overtaken = 0;
    for (std::size_t i = 1; i < run.arrived.size(); ++i) {
        overtaken += run.arrived[i] < run.arrived[i - 1];
    }
    EXPECT_GT(overtaken, 0);
    // What is lost and repeated follows the seed and the order of packets.
    const Trip again = sendThrough(bad, 7, 400);
    EXPECT_EQ(again.counts.lost, run.counts.lost);
    EXPECT_EQ(again.counts.duplicated, run.counts.duplicated);
}
