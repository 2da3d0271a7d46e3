#pragma once

#include "game/RoundSimulation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Raised whenever what machines send each other changes: machines of
// different protocols never play together.
constexpr std::uint32_t onlineProtocol = 2;
// No online game has more machines with players than seats.
constexpr int mostMachines = 4;
// Machine numbers a game hands out: a server is machine 0 and holds no
// seat, a machine that leaves keeps its number, and machines that only
// watch have numbers too.
constexpr int mostMachineNumbers = 16;

// The room on a server of a machine that names none.
constexpr const char* defaultRoomName = "main";

// What a seat on the shared join screen holds.
enum class SeatHolder : std::uint8_t { Empty = 0, Person = 1, Computer = 2 };

// The shared join screen, as the host keeps it and sends it to everyone.
struct OnlineLobby {
    // By seat: what holds it, and which machine (0 is the host; -1 nobody).
    std::array<SeatHolder, 4> holder{};
    std::array<int, 4> machine{-1, -1, -1, -1};
    // Quick Play, or a match to `target` round wins.
    bool match = false;
    int target = 5;
    // Machines in the game by number, and whether each is still there.
    std::vector<bool> present{true};
    // Machines that only watch, by number: they never hold a seat.
    std::vector<bool> watching{false};
    // The machine that picks the mode and starts: the host, or on a server
    // the first machine still there (-1 before anyone came).
    int leader = 0;

    int seatsTaken() const;
    // A server hosts the game: it holds no seat of its own and the first
    // machine to come leads.
    bool onServer() const { return leader != 0; }
    // The machine `machine` has left: its seats go to the host's computer.
    void handOverSeatsOf(int machine);
    std::array<bool, 4> joined() const;
};

// What every machine plays once the host starts: the same for all of them.
struct OnlinePlan {
    std::uint32_t matchSeed = 1;
    OnlineLobby lobby;
    DropPace pace;
};

// Why a host turns a machine away.
enum class Refusal : std::uint8_t { Full = 1, Playing = 2, Version = 3 };
std::string describe(Refusal refusal);

struct HelloMessage {
    std::uint32_t protocol = onlineProtocol;
    std::string version;
    // The room asked for, when the host is a server.
    std::string room;
    // Only to watch, taking no seat; allowed while the game is under way.
    bool watch = false;
    // A machine whose connection dropped comes back with what the host gave
    // it when it first came (0: a newcomer).
    std::uint64_t rejoin = 0;
};
struct WelcomeMessage {
    std::uint8_t machine = 0;
    bool watching = false;
    // What this machine says to come back should its connection drop.
    std::uint64_t rejoin = 0;
};
struct RefusedMessage {
    Refusal why = Refusal::Full;
};
struct LobbyMessage {
    OnlineLobby lobby;
};
struct ClaimMessage {
    std::uint8_t seat = 0;
    SeatHolder holder = SeatHolder::Empty;
};
// The leader of a room on a server picks the mode, or asks it to start.
struct ModeMessage {
    bool match = false;
    std::uint8_t target = 5;
};
struct GoMessage {};
struct StartMessage {
    OnlinePlan plan;
    // For a machine coming while the game is under way: the round being
    // played and the match's wins before it.
    std::uint32_t round = 0;
    std::array<int, 4> wins{};
};
struct LeftMessage {
    std::uint8_t machine = 0;
};
// A machine that left has come back: it takes `seats` (by bit) again from
// round `round` on, as `holder` held them before.
struct BackMessage {
    std::uint8_t machine = 0;
    std::uint32_t round = 0;
    std::array<SeatHolder, 4> holder{};
};
// A round's own message (inputs, a hash, a state), for round `index`.
struct RoundMessage {
    std::uint32_t index = 0;
    std::vector<std::uint8_t> payload;
};

using OnlineMessage =
    std::variant<HelloMessage, WelcomeMessage, RefusedMessage, LobbyMessage, ClaimMessage,
                 StartMessage, LeftMessage, RoundMessage, ModeMessage, GoMessage, BackMessage>;

std::vector<std::uint8_t> encodeOnline(const OnlineMessage& message);
// A round's message of `size` payload bytes, written into `out` over what
// it held: what encodeOnline makes of the same RoundMessage, without
// building one (a server sends thousands a second).
void encodeRound(std::uint32_t index, const std::uint8_t* payload, std::size_t size,
                 std::vector<std::uint8_t>& out);
// A round's message read where it lies: its round and its payload, inside
// `data`; nothing unless `data` is a well-formed round's message.
struct RoundRead {
    std::uint32_t index = 0;
    const std::uint8_t* payload = nullptr;
    std::size_t size = 0;
};
std::optional<RoundRead> readRound(const std::uint8_t* data, std::size_t size);
// Reads a message as it came off the network: anything malformed, truncated,
// too long, of an unknown kind or with values out of range gives nothing.
std::optional<OnlineMessage> decodeOnline(const std::uint8_t* data, std::size_t size);
