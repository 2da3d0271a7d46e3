// The link over real UDP on the loopback interface: what arrives while a
// server waits between its ticks.
#include "net/NetLink.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A listening link and one connection to it, both connected.
struct Pair {
    Pair() {
        std::string error;
        host = NetLink::listen(0, 8, error);
        EXPECT_TRUE(host) << error;
        client = NetLink::connect({"127.0.0.1", host->port(), {}}, error);
        EXPECT_TRUE(client) << error;
        bool hostSaw = false;
        bool clientSaw = false;
        const auto giveUp = Clock::now() + std::chrono::seconds(10);
        while (!(hostSaw && clientSaw) && Clock::now() < giveUp) {
            for (const NetEvent& event : host->poll()) {
                hostSaw = hostSaw || event.kind == NetEvent::Kind::Connected;
            }
            for (const NetEvent& event : client->poll()) {
                clientSaw = clientSaw || event.kind == NetEvent::Kind::Connected;
                toHost = event.peer;
            }
        }
        EXPECT_TRUE(hostSaw && clientSaw);
    }

    // Each in a datagram of its own, numbered from `first`.
    void sendNumbered(int first, int count) {
        for (int i = first; i < first + count; ++i) {
            client->send(toHost, NetChannel::Inputs,
                         {static_cast<std::uint8_t>(i & 0xff), static_cast<std::uint8_t>(i >> 8)});
            client->flush();
        }
    }

    std::unique_ptr<NetLink> host;
    std::unique_ptr<NetLink> client;
    int toHost = 0;
};

std::vector<int> numbersIn(const std::vector<NetEvent>& events) {
    std::vector<int> numbers;
    for (const NetEvent& event : events) {
        if (event.kind == NetEvent::Kind::Received && event.bytes.size() == 2) {
            numbers.push_back(event.bytes[0] | event.bytes[1] << 8);
        }
    }
    return numbers;
}

std::vector<int> run(int first, int count) {
    std::vector<int> numbers;
    for (int i = first; i < first + count; ++i) {
        numbers.push_back(i);
    }
    return numbers;
}

// Long enough to take in what is already there even on a busy machine.
constexpr auto waitLong = std::chrono::milliseconds(200);

} // namespace

TEST(NetLink, WhatArrivesWhileWaitingBetweenTicksIsAllHandedOverInOrder) {
    // Two ticks' worth of datagrams of a busy server, more together than a
    // socket's buffer holds (about 500 to 650 of these, as ENet sizes it):
    // taken in while waiting, none is lost.
    Pair pair;
    pair.sendNumbered(0, 400);
    // On the loopback they are there already: taken in without waiting.
    pair.host->takeWaiting();
    pair.sendNumbered(400, 400);
    pair.host->receiveUntil(Clock::now() + waitLong);
    EXPECT_EQ(numbersIn(pair.host->poll()), run(0, 800));
    EXPECT_TRUE(pair.host->poll().empty());
}

TEST(NetLink, WaitingTakesInNoMoreThanOnePollHandsOver) {
    // A flood stays bounded: the rest waits in the socket for later polls.
    Pair pair;
    pair.host->eventsPerPoll = 100;
    pair.sendNumbered(0, 150);
    pair.host->receiveUntil(Clock::now() + waitLong);
    EXPECT_EQ(numbersIn(pair.host->poll()), run(0, 100));
    EXPECT_EQ(numbersIn(pair.host->poll()), run(100, 50));
}
