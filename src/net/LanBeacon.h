#pragma once

#include "net/NetLink.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Games on the local network make themselves known: a host broadcasts a
// short announcement once a second on the discovery port, and the join
// screen listens there and lists what it hears.
constexpr std::uint16_t discoveryPort = defaultPort + 1;

// What a host says about its game.
struct LanAnnouncement {
    // The host machine's name, printable ASCII.
    std::string name;
    // Seats taken, 0 to 4.
    int players = 0;
    // Where the game listens (on the address the announcement came from).
    std::uint16_t port = defaultPort;
    // The host's game version ("1.1.0").
    std::string version;
};

constexpr std::size_t longestAnnouncedName = 63;
constexpr std::size_t longestAnnouncedVersion = 15;

// Fails (empty) for an announcement that would not be read back: a name or
// version empty, too long or not printable, players out of range, port 0.
std::vector<std::uint8_t> encodeAnnouncement(const LanAnnouncement& announcement);
// Reads a datagram as it came off the network; anything but an exact,
// well-formed announcement gives nothing.
std::optional<LanAnnouncement> decodeAnnouncement(const std::uint8_t* data, std::size_t size);

// The name this machine goes by, made fit to announce.
std::string machineName();

// Milliseconds on a steady clock; tests give their own.
using LanClock = std::function<std::int64_t()>;
std::int64_t steadyMilliseconds();

// Announces one hosted game. Sends nothing until update() is called, then
// at most once a second.
class LanAnnouncer {
public:
    static constexpr std::int64_t intervalMs = 1000;

    explicit LanAnnouncer(std::uint16_t gamePort);
    // Broadcasts to `toPort` (the discovery port), timed by `clock`.
    LanAnnouncer(std::uint16_t gamePort, LanClock clock, std::uint16_t toPort = discoveryPort);
    ~LanAnnouncer();
    LanAnnouncer(const LanAnnouncer&) = delete;
    LanAnnouncer& operator=(const LanAnnouncer&) = delete;

    // Also sends every announcement to `ipv4`:`port` (a broadcast may not
    // come back to this machine); false for an address that is no IPv4.
    bool alsoSendTo(const std::string& ipv4, std::uint16_t port);
    // Announces the game as `name` with `players` seats taken, if a second
    // has passed since the last time.
    void update(const std::string& name, int players);
    // Announcements sent so far.
    long sent() const { return sentCount; }

private:
    std::uint16_t gamePort;
    LanClock clock;
    std::uint16_t toPort;
    // An ENet socket, kept as its integer handle.
    std::intptr_t socket;
    std::vector<std::pair<std::uint32_t, std::uint16_t>> extraTargets;
    std::optional<std::int64_t> lastSent;
    long sentCount = 0;
};

// A game heard on the local network.
struct LanGame {
    LanAnnouncement announcement;
    // Who sent it (dotted IPv4); the game is at this and the announced port.
    std::string host;
    std::int64_t heardAtMs = 0;

    NetAddress address() const { return {host, announcement.port, {}}; }
};

// Collects the announcements heard on the discovery port.
class LanListener {
public:
    // Not heard from for this long, a game is gone from the list.
    static constexpr std::int64_t forgetAfterMs = 3000;
    // At most this many games are listed, and this many datagrams read a
    // call, so that a flood can neither fill memory nor hold the game up.
    static constexpr std::size_t mostGames = 16;
    static constexpr int datagramsPerPoll = 64;

    explicit LanListener(std::uint16_t port = discoveryPort, LanClock clock = {});
    ~LanListener();
    LanListener(const LanListener&) = delete;
    LanListener& operator=(const LanListener&) = delete;

    // Whether the port could be had; without it the list stays empty.
    bool listening() const;
    std::uint16_t port() const;
    // Reads what arrived, forgets games gone quiet and gives the rest, in
    // the order first heard.
    const std::vector<LanGame>& poll();
    const std::vector<LanGame>& games() const { return heard; }
    // Datagrams that were no announcement of ours.
    long malformed() const { return malformedCount; }

private:
    LanClock clock;
    std::intptr_t socket;
    std::uint16_t boundPort = 0;
    std::vector<LanGame> heard;
    long malformedCount = 0;
};
