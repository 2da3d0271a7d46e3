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
constexpr std::uint32_t onlineProtocol = 1;
// No online game has more machines than seats.
constexpr int mostMachines = 4;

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

    int seatsTaken() const;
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
};
struct WelcomeMessage {
    std::uint8_t machine = 0;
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
struct StartMessage {
    OnlinePlan plan;
};
struct LeftMessage {
    std::uint8_t machine = 0;
};
// A round's own message (inputs, a hash, a state), for round `index`.
struct RoundMessage {
    std::uint32_t index = 0;
    std::vector<std::uint8_t> payload;
};

using OnlineMessage = std::variant<HelloMessage, WelcomeMessage, RefusedMessage, LobbyMessage,
                                   ClaimMessage, StartMessage, LeftMessage, RoundMessage>;

std::vector<std::uint8_t> encodeOnline(const OnlineMessage& message);
// Reads a message as it came off the network: anything malformed, truncated,
// too long, of an unknown kind or with values out of range gives nothing.
std::optional<OnlineMessage> decodeOnline(const std::uint8_t* data, std::size_t size);
