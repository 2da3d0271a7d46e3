#pragma once

#include "net/HeadlessMachine.h"
#include "net/NetLink.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

// Rooms of online games on one UDP port, without a window, sound or
// resources. A room is one online game: the server hosts it, holding no
// seat, relays its machines' inputs and keeps its confirmed state, so it
// can repair a machine whose state parted and drive the tanks of machines
// that left. Players behind routers connect out to it, so nobody forwards
// a port. A machine names its room when it says hello; the first to name
// a room opens it and the room closes when its last machine has gone.
class RoomServer {
public:
    // Listens on `port` (0: any free one) for machines of `version`; null,
    // and why in `error`, when the port cannot be had. What happens (rooms
    // opened and closed, machines joining and leaving) goes to `log`, one
    // line each.
    static std::unique_ptr<RoomServer> open(std::uint16_t port, const std::string& version,
                                            std::ostream& log, std::string& error);
    RoomServer(std::unique_ptr<NetLink> link, std::string version, std::ostream& log);
    ~RoomServer();

    // One tick, 60 a second: reads what arrived, plays every room's ticks
    // whose inputs are known and sends what is due.
    void step();

    std::uint16_t port() const { return link->port(); }
    const NetLink& network() const { return *link; }
    // Between ticks: takes in what arrives until `deadline`, for the next.
    void receiveUntil(std::chrono::steady_clock::time_point deadline) {
        link->receiveUntil(deadline);
    }
    std::size_t roomCount() const { return rooms.size(); }
    // Ticks between the packets sent to each machine in a round, in every
    // room: 1, or more while the server is too busy to send every tick.
    int sendEvery() const { return sendInterval; }
    void setSendEvery(int ticks);
    // The room of that name, or null.
    const HeadlessMachine* room(const std::string& name) const;
    // Ticks played in every room together, and messages turned away
    // before they reached a room.
    long roomTicks() const;
    long refusedMessages = 0;

    // Connections at once: a thousand rooms of four.
    static constexpr std::size_t mostConnections = 4000;

private:
    struct Room {
        std::unique_ptr<HeadlessMachine> machine;
        // Who was there at the last tick, to write who came and went.
        std::vector<bool> present;
        long ticksBefore = 0;
    };
    void route(const NetEvent& event);
    void greet(const NetEvent& event);
    void noteComings(const std::string& name, Room& room);
    void closeEmptyRooms();

    std::unique_ptr<NetLink> link;
    std::string version;
    std::ostream& log;
    std::map<std::string, Room> rooms;
    // Each connection's room, once it has said hello; and when each
    // connection that has not came (by tick), to close the silent ones.
    std::unordered_map<int, Room*> roomOf;
    std::unordered_map<int, long> waiting;
    std::unordered_map<int, std::string> addresses;
    long now = 0;
    long closedRoomTicks = 0;
    int sendInterval = 1;
};

// Ticks between packets to each machine for a server that used `busy` of a
// core over the last second while sending every `current` ticks: a busy
// server sends every second tick (half the datagrams, which cost it the
// most, each a tick later at worst), and every tick again once calm.
int sendEveryFor(double busy, int current);

// The processor time this process has used, in seconds.
double processorSeconds();

// Runs a server on `port` until the process is asked to stop (SIGINT or
// SIGTERM): the exit status.
int runRoomServer(std::uint16_t port, std::ostream& out, std::ostream& err);
