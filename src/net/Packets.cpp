/*
 * Codes what machines send each other during a round: inputs, hashes of a state and whole states,
 * each behind a kind byte. readInputs checks an input packet where it lies, and InputsRead::at
 * then unpacks single inputs from those same bytes; decodeMessage builds its InputMessage through
 * both. encodeInputs and encodeMessage write the same input layout, so a change to one belongs in
 * the other and in readInputs.
 */
#include "net/Packets.h"

#include "game/StateCoding.h"

namespace {

constexpr std::uint8_t inputKind = 1;
constexpr std::uint8_t hashKind = 2;
constexpr std::uint8_t stateKind = 3;
// The fire press shares a byte with the held controls, which therefore have only the lower seven
// bits.
constexpr std::uint8_t firePressBit = 0x80;
constexpr std::uint8_t allSeats = 0x0f;
// Ticks go up by 60 a second: a round never comes near this.
constexpr std::uint32_t lastTick = 1u << 24;

// Counts the low four bits only, so 0x05 gives 2; readInputs refuses higher bits on its own.
int seatCount(std::uint8_t seats) {
    int count = 0;
    for (int seat = 0; seat < 4; ++seat) {
        count += (seats >> seat) & 1;
    }
    return count;
}

// Held controls 0x03 with a fire press become 0x83, which inputOf splits again.
std::uint8_t inputByte(const TankInput& input) {
    return static_cast<std::uint8_t>(input.held | (input.firePressed ? firePressBit : 0));
}

TankInput inputOf(std::uint8_t byte) {
    return {static_cast<std::uint8_t>(byte & ~firePressBit), (byte & firePressBit) != 0};
}

} // namespace

// `tick` counts from 0 at firstTick, and `index` counts the seats sent, not seat numbers: with
// seats 0x0a, seat 3 has index 1, and its input for tick 2 is byte 2 * 2 + 1 = 5. Nothing is
// checked here, so both must be in range and the packet's buffer must still exist.
TankInput InputsRead::at(int tick, int index) const {
    return inputOf(inputs[tick * seatsPerTick + index]);
}

std::optional<InputsRead> readInputs(const std::uint8_t* data, std::size_t size) {
    StateReader in(data, size);
    if (in.u8() != inputKind) {
        return std::nullopt;
    }
    InputsRead message;
    message.ack = in.u32();
    message.seats = in.u8();
    message.firstTick = in.u32();
    message.ticks = in.u8();
    message.seatsPerTick = seatCount(message.seats);
    // A machine without seats only acknowledges.
    if (in.failed() || (message.seats == 0 && message.ticks > 0) ||
        (message.seats & ~allSeats) != 0 || message.ack > lastTick || message.firstTick == 0 ||
        message.firstTick > lastTick || message.ticks > inputsPerPacket) {
        return std::nullopt;
    }
    // Kind, ack, seats, first tick and tick count: 1 + 4 + 1 + 4 + 1 bytes. It has to follow any
    // change to the fields read above.
    constexpr std::size_t header = 11;
    const std::size_t count = static_cast<std::size_t>(message.ticks * message.seatsPerTick);
    if (size != header + count) {
        return std::nullopt;
    }
    message.inputs = data + header;
    for (std::size_t i = 0; i < count; ++i) {
        // Refuses bits that belong to no control, so inputs taken out later through `at` need no
        // check of their own.
        if ((message.inputs[i] & ~firePressBit) >= (1u << tankControlCount)) {
            return std::nullopt;
        }
    }
    return message;
}

// Each seat set in `seats` needs a list in `bySeat` with at least `lastTick` entries; the other
// pointers are not touched. Ticks start at 1, because tick t is read at t - 1. The parameter
// `lastTick` hides the constant of that name in here.
void encodeInputs(std::uint32_t ack, std::uint8_t seats, std::uint32_t firstTick,
                  std::uint32_t lastTick,
                  const std::array<const std::vector<TankInput>*, 4>& bySeat,
                  std::vector<std::uint8_t>& out) {
    StateWriter writer(out);
    writer.u8(inputKind);
    writer.u32(ack);
    writer.u8(seats);
    writer.u32(firstTick);
    // Both ends are included, so ticks 5 to 7 give 3. The caller has to keep the span within
    // inputsPerPacket, or readInputs refuses the packet.
    writer.u8(static_cast<std::uint8_t>(lastTick >= firstTick ? lastTick - firstTick + 1 : 0));
    for (std::uint32_t t = firstTick; t <= lastTick; ++t) {
        for (int seat = 0; seat < 4; ++seat) {
            if ((seats >> seat) & 1u) {
                writer.u8(inputByte((*bySeat[seat])[t - 1]));
            }
        }
    }
    writer.finish();
}

std::vector<std::uint8_t> encodeMessage(const NetMessage& message) {
    std::vector<std::uint8_t> bytes;
    StateWriter out(bytes);
    if (const auto* inputs = std::get_if<InputMessage>(&message)) {
        out.u8(inputKind);
        out.u32(inputs->ack);
        out.u8(inputs->seats);
        out.u32(inputs->firstTick);
        out.u8(static_cast<std::uint8_t>(inputs->ticks.size()));
        // Every tick must hold one input for each bit set in `seats`; otherwise the size does not
        // add up for readInputs.
        for (const std::vector<TankInput>& tick : inputs->ticks) {
            for (const TankInput& input : tick) {
                out.u8(inputByte(input));
            }
        }
    } else if (const auto* hash = std::get_if<HashMessage>(&message)) {
        out.u8(hashKind);
        out.u32(hash->tick);
        out.u64(hash->hash);
    } else {
        const auto& state = std::get<StateMessage>(message);
        out.u8(stateKind);
        out.u32(state.tick);
        out.u32(static_cast<std::uint32_t>(state.state.size()));
        for (std::uint8_t byte : state.state) {
            out.u8(byte);
        }
    }
    out.finish();
    return bytes;
}

// Looks at the first byte only, so it must be asked before encodeRound wraps the message behind a
// kind byte of its own.
bool mustArrive(const std::vector<std::uint8_t>& encoded) {
    return !encoded.empty() && encoded.front() == stateKind;
}

std::optional<NetMessage> decodeMessage(const std::uint8_t* data, std::size_t size) {
    StateReader in(data, size);
    const std::uint8_t kind = in.u8();
    if (kind == inputKind) {
        const std::optional<InputsRead> read = readInputs(data, size);
        if (!read) {
            return std::nullopt;
        }
        InputMessage message;
        message.ack = read->ack;
        message.seats = read->seats;
        message.firstTick = read->firstTick;
        for (int t = 0; t < read->ticks; ++t) {
            std::vector<TankInput>& tick = message.ticks.emplace_back();
            for (int s = 0; s < read->seatsPerTick; ++s) {
                tick.push_back(read->at(t, s));
            }
        }
        return message;
    }
    if (kind == stateKind) {
        StateMessage message;
        message.tick = in.u32();
        const std::uint32_t length = in.u32();
        // Failed reads come first, so that size - 9 (kind, tick and length) cannot wrap. Tick 0 is
        // refused for a state, though a hash may carry it.
        if (in.failed() || message.tick == 0 || message.tick > lastTick || length > largestState ||
            length != size - 9) {
            return std::nullopt;
        }
        message.state.assign(data + 9, data + size);
        return message;
    }
    if (kind == hashKind) {
        HashMessage message;
        message.tick = in.u32();
        message.hash = in.u64();
        if (in.failed() || !in.atEnd() || message.tick > lastTick) {
            return std::nullopt;
        }
        return message;
    }
    return std::nullopt;
}
