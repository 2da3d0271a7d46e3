#pragma once

#include "net/HeadlessMachine.h"
#include "net/NetLink.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Computer players that join rooms on a server without a window, as a
// load test's players: each is a machine of its own with its own
// connection, and one process drives many of them.
class BotCrowd {
public:
    // `perRoom` bots in each of `rooms` rooms: the address's room, then
    // that name with "-2", "-3", ... after it; as machines of `version`.
    BotCrowd(const NetAddress& server, int perRoom, int rooms, const std::string& version);

    // One frame for every bot: the room's first bot starts Quick Play once
    // all of its room have a seat.
    void step();

    std::vector<std::unique_ptr<HeadlessMachine>> bots;
    // A match to this many round wins rather than Quick Play, when not 0.
    int matchTo = 0;
    // Why bots could not start or were turned away, one line each.
    std::vector<std::string> problems;
    // The seats taken before a room's first bot starts it.
    int perRoom;

private:
    void takeASeat(HeadlessMachine& bot, std::size_t which);
    std::vector<long> lastClaim;
    long frame = 0;
};

// Runs bots until `seconds` have passed (0: until stopped by SIGINT or
// SIGTERM), then writes what they played: the exit status.
int runBots(const std::string& address, int perRoom, int rooms, int seconds, std::ostream& out,
            std::ostream& err);
