#pragma once

#include "game/TankInput.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

// The most ticks of inputs one packet carries: more than a prediction
// window, so that a packet makes up for several lost ones.
constexpr int inputsPerPacket = 40;

// A machine's inputs for the seats it holds, every tick from `firstTick`
// on that the receiver has not acknowledged, and its own acknowledgement:
// the receiver's inputs it has, without a gap, up to `ack`.
struct InputMessage {
    std::uint32_t ack = 0;
    // The seats whose inputs follow, one bit per seat.
    std::uint8_t seats = 0;
    std::uint32_t firstTick = 1;
    // By tick, then by seat in seat order of the bits set.
    std::vector<std::vector<TankInput>> ticks;
};

// The hash of the sender's confirmed state after `tick`.
struct HashMessage {
    std::uint32_t tick = 0;
    std::uint64_t hash = 0;
};

// The host's confirmed state after `tick`, sent to a machine whose state
// parted from it, which takes it and plays on from there.
struct StateMessage {
    std::uint32_t tick = 0;
    std::vector<std::uint8_t> state;
};

// A saved round is well under this; a state message claiming more is not ours.
constexpr std::uint32_t largestState = 1u << 20;

using NetMessage = std::variant<InputMessage, HashMessage, StateMessage>;

std::vector<std::uint8_t> encodeMessage(const NetMessage& message);

// An input message read where it lies, for a machine that takes many a
// second: the same checks as decodeMessage, without copying the inputs out.
struct InputsRead {
    std::uint32_t ack = 0;
    std::uint8_t seats = 0;
    std::uint32_t firstTick = 1;
    int ticks = 0;
    // By tick, then by seat in seat order of the bits set, as sent.
    const std::uint8_t* inputs = nullptr;
    int seatsPerTick = 0;
    TankInput at(int tick, int index) const;
};
// Nothing unless `data` is a well-formed input message.
std::optional<InputsRead> readInputs(const std::uint8_t* data, std::size_t size);
// The input message of `seats` for ticks `firstTick` to `lastTick` (none
// when it is the smaller), each seat's inputs by tick - 1 in `bySeat`,
// written into `out` over what it held: what encodeMessage makes of the
// same message, without building one.
void encodeInputs(std::uint32_t ack, std::uint8_t seats, std::uint32_t firstTick,
                  std::uint32_t lastTick,
                  const std::array<const std::vector<TankInput>*, 4>& bySeat,
                  std::vector<std::uint8_t>& out);
// Whether an encoded message must arrive whatever it takes (a state is sent
// once; inputs are repeated until acknowledged, and a lost hash is soon
// followed by the next).
bool mustArrive(const std::vector<std::uint8_t>& encoded);
// Reads a packet as it came off the network: anything malformed, truncated,
// too long, of an unknown kind or with values out of range gives nothing.
std::optional<NetMessage> decodeMessage(const std::uint8_t* data, std::size_t size);
