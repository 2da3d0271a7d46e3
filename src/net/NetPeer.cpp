#include "net/NetPeer.h"

#include <algorithm>

namespace {

// Other machines' hashes waiting for ours: a few per machine is plenty.
constexpr std::size_t maxWaitingHashes = 32;

std::array<bool, 4> seatsHeldBy(const std::array<int, 4>& owners, int machine) {
    std::array<bool, 4> held{};
    for (int seat = 0; seat < 4; ++seat) {
        held[seat] = owners[seat] == machine;
    }
    return held;
}

std::array<bool, 4> takenSeats(const std::array<int, 4>& owners) {
    std::array<bool, 4> taken{};
    for (int seat = 0; seat < 4; ++seat) {
        taken[seat] = owners[seat] >= 0;
    }
    return taken;
}

} // namespace

NetPeer::NetPeer(int self, const std::array<int, 4>& owners, int machines, RoundSeed seed,
                 DropPace pace, int inputDelay)
    : self(self), owners(owners),
      rollback(takenSeats(owners), seed, pace, seatsHeldBy(owners, self), inputDelay),
      acked(static_cast<std::size_t>(machines), 0), hashSent(static_cast<std::size_t>(machines), 0),
      owedState(static_cast<std::size_t>(machines), false) {}

std::uint8_t NetPeer::seatsOf(int machine) const {
    std::uint8_t seats = 0;
    for (int seat = 0; seat < 4; ++seat) {
        if (owners[seat] == machine) {
            seats = static_cast<std::uint8_t>(seats | (1u << seat));
        }
    }
    return seats;
}

std::uint32_t NetPeer::ownInputsKnown() const {
    std::uint32_t known = ~0u;
    for (int seat = 0; seat < 4; ++seat) {
        if (owners[seat] == self) {
            known = std::min(known, rollback.knownInputs(seat));
        }
    }
    return seatsOf(self) == 0 ? 0 : known;
}

AdvanceResult NetPeer::tick(const SeatInputs& local) {
    const AdvanceResult result = rollback.advance(local);
    if (hostState && rollback.tick() >= hostState->tick) {
        if (rollback.adoptState(hostState->tick, RoundSnapshot{std::move(hostState->state)})) {
            ++repairs;
        } else {
            ++droppedPackets;
        }
        hostState.reset();
    }
    compareHashes();
    return result;
}

std::vector<std::vector<std::uint8_t>> NetPeer::packetsFor(int to) {
    std::vector<std::vector<std::uint8_t>> packets;
    InputMessage inputs;
    inputs.seats = seatsOf(self);
    // What we have of theirs: the least of their seats' inputs.
    inputs.ack = rollback.tick() + predictionWindow;
    for (int seat = 0; seat < 4; ++seat) {
        if (owners[seat] == to) {
            inputs.ack = std::min(inputs.ack, rollback.knownInputs(seat));
        }
    }
    inputs.firstTick = acked[to] + 1;
    const std::uint32_t ours = ownInputsKnown();
    for (std::uint32_t t = inputs.firstTick;
         t <= ours && inputs.ticks.size() < static_cast<std::size_t>(inputsPerPacket); ++t) {
        std::vector<TankInput>& tick = inputs.ticks.emplace_back();
        for (int seat = 0; seat < 4; ++seat) {
            if (owners[seat] == self) {
                tick.push_back(rollback.inputsOf(seat)[t - 1]);
            }
        }
    }
    packets.push_back(encodeMessage(inputs));

    if (owedState[to]) {
        RoundSnapshot state;
        if (const std::uint32_t tick = rollback.confirmedState(state)) {
            packets.push_back(encodeMessage(StateMessage{tick, std::move(state.bytes)}));
            owedState[to] = false;
        }
    }
    const auto& hashes = rollback.confirmedHashes();
    if (!hashes.empty() && hashes.rbegin()->first > hashSent[to]) {
        hashSent[to] = hashes.rbegin()->first;
        packets.push_back(
            encodeMessage(HashMessage{hashes.rbegin()->first, hashes.rbegin()->second}));
    }
    for (const auto& packet : packets) {
        bytesSent += static_cast<long>(packet.size());
    }
    return packets;
}

void NetPeer::receive(int from, const std::uint8_t* data, std::size_t size) {
    std::optional<NetMessage> message = decodeMessage(data, size);
    if (!message || from < 0 || from >= static_cast<int>(acked.size()) || from == self) {
        ++droppedPackets;
        return;
    }
    if (const auto* hash = std::get_if<HashMessage>(&*message)) {
        // Only for states this machine may still confirm, and only a few
        // waiting at once, whatever a sender floods us with.
        if (hash->tick % confirmedHashEvery == 0 &&
            hash->tick <= rollback.tick() + 2 * predictionWindow + confirmedHashEvery &&
            theirHashes.size() < maxWaitingHashes) {
            theirHashes[{hash->tick, from}] = hash->hash;
        }
        compareHashes();
        return;
    }
    if (auto* state = std::get_if<StateMessage>(&*message)) {
        // Only the host repairs, and only the latest of its states counts.
        if (from != host || self == host) {
            ++refusedPackets;
        } else if (!hostState || state->tick > hostState->tick) {
            hostState = std::move(*state);
        }
        return;
    }
    const auto& inputs = std::get<InputMessage>(*message);
    // Nobody drives another's tank: the seats must be exactly the sender's.
    if (inputs.seats != seatsOf(from)) {
        ++refusedPackets;
        return;
    }
    // An acknowledgement past what we sent is worth no more than all of it.
    acked[from] = std::max(acked[from], std::min(inputs.ack, ownInputsKnown()));
    for (std::size_t t = 0; t < inputs.ticks.size(); ++t) {
        std::size_t index = 0;
        for (int seat = 0; seat < 4; ++seat) {
            if (owners[seat] == from) {
                rollback.receiveInput(seat, inputs.firstTick + static_cast<std::uint32_t>(t),
                                      inputs.ticks[t][index++]);
            }
        }
    }
}

void NetPeer::compareHashes() {
    const auto& ours = rollback.confirmedHashes();
    for (auto it = theirHashes.begin(); it != theirHashes.end();) {
        const auto mine = ours.find(it->first.first);
        if (mine == ours.end()) {
            ++it;
            continue;
        }
        if (mine->second != it->second) {
            desyncs.push_back({it->first.second, it->first.first, mine->second, it->second});
            if (self == host) {
                owedState[static_cast<std::size_t>(it->first.second)] = true;
            }
        }
        it = theirHashes.erase(it);
    }
}
