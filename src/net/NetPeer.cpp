/*
 * Runs one machine's end of a round: it feeds local and received inputs to the rollback session,
 * writes the packets for the others and compares hashes of confirmed states. Seat masks, bit n for
 * seat n, decide who may send what, and the sender's seatsSentTo() has to equal the receiver's
 * seatsTakenFrom(). Acknowledgements in `acked` choose which inputs are repeated. On the host a
 * differing hash marks its sender in `owedState`, packetsFor() then sends the confirmed state, and
 * the receiver holds it in `hostState` until tick() can adopt it.
 */
#include "net/NetPeer.h"

#include "net/OnlineMessages.h"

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

} // namespace

NetPeer::NetPeer(RoundSimulation& round, int self, const std::array<int, 4>& owners, int machines,
                 int inputDelay)
    : self(self), owners(owners), rollback(round, seatsHeldBy(owners, self), inputDelay),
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

// With owners {0, 1, 2, -1} the host sends machine 1 seats 0 and 2, mask 1 + 4 = 5, while machine
// 1 sends the host seat 1 alone, mask 2. A machine without a seat is sent every seat that is
// taken.
std::uint8_t NetPeer::seatsSentTo(int to) const {
    if (self != host) {
        return to == host ? seatsOf(self) : 0;
    }
    std::uint8_t seats = 0;
    for (int seat = 0; seat < 4; ++seat) {
        if (owners[seat] >= 0 && owners[seat] != to) {
            seats = static_cast<std::uint8_t>(seats | (1u << seat));
        }
    }
    return seats;
}

std::uint8_t NetPeer::seatsTakenFrom(int from) const {
    if (self == host) {
        return seatsOf(from);
    }
    // The host sends us what it sends everyone but us: all seats but ours.
    std::uint8_t seats = 0;
    for (int seat = 0; seat < 4; ++seat) {
        if (owners[seat] >= 0 && owners[seat] != self) {
            seats = static_cast<std::uint8_t>(seats | (1u << seat));
        }
    }
    return from == host ? seats : 0;
}

std::uint32_t NetPeer::knownThrough(std::uint8_t seats) const {
    // Starts above any tick so that the smallest wins: seats known through 50 and 47 give 47. No
    // seats at all give 0, not this starting value.
    std::uint32_t known = ~0u;
    for (int seat = 0; seat < 4; ++seat) {
        if ((seats >> seat) & 1u) {
            known = std::min(known, rollback.knownInputs(seat));
        }
    }
    return seats == 0 ? 0 : known;
}

void NetPeer::admit(int machine) {
    if (self != host || machine <= host || machine >= mostMachineNumbers) {
        return;
    }
    // The three lists grow together and never shrink; a machine coming back under its old number
    // leaves their size alone.
    const std::size_t size = std::max(acked.size(), static_cast<std::size_t>(machine) + 1);
    acked.resize(size, 0);
    hashSent.resize(size, 0);
    owedState.resize(size, false);
    // With nothing acknowledged, packetsFor() begins again at tick 1, which a machine that builds
    // the round afresh needs.
    acked[static_cast<std::size_t>(machine)] = 0;
    hashSent[static_cast<std::size_t>(machine)] = 0;
    owedState[static_cast<std::size_t>(machine)] = false;
}

void NetPeer::takeOverFrom(int machine) {
    if (self != host || machine == host) {
        return;
    }
    for (int seat = 0; seat < 4; ++seat) {
        if (owners[seat] == machine) {
            rollback.takeSeat(seat);
            // From here on seatsTakenFrom() gives nothing for the machine, so late packets with
            // its seats are refused. The masks sent to the other machines do not change, as the
            // seat still has an owner who is not the receiver.
            owners[seat] = host;
        }
    }
}

AdvanceResult NetPeer::tick(const SeatInputs& local) {
    const AdvanceResult result = rollback.advance(local);
    // The host may be ahead: its state waits until this machine has played to that tick.
    if (hostState && rollback.tick() >= hostState->tick) {
        if (rollback.adoptState(hostState->tick, RoundSnapshot{std::move(hostState->state)})) {
            ++repairs;
        } else {
            ++droppedPackets;
        }
        hostState.reset();
    }
    // The advance may have confirmed ticks whose hashes the others sent earlier.
    compareHashes();
    return result;
}

NetPeer::Packets NetPeer::packetsFor(int to) {
    // Only the host writes to everyone; a receiver that is not ours to write to, or out of range,
    // gets an empty list.
    if (to == self || (self != host && to != host) || to < 0 ||
        to >= static_cast<int>(acked.size())) {
        return {outgoing.data(), 0};
    }
    std::size_t count = 0;
    const std::uint8_t seats = seatsSentTo(to);
    // What we have of theirs.
    const std::uint8_t theirs = seatsTakenFrom(to);
    const std::uint32_t ack = theirs == 0 ? 0 : knownThrough(theirs);
    // What is not acknowledged goes again, up to inputsPerPacket ticks: with 40 acknowledged and
    // inputs known through 45, that is 41 to 45 if the limit allows. With no seats to send, the
    // last tick is 0, below the first, and the packet is still written for its `ack`.
    const std::uint32_t firstTick = acked[to] + 1;
    const std::uint32_t lastTick = std::min(knownThrough(seats), acked[to] + inputsPerPacket);
    const std::array<const std::vector<TankInput>*, 4> bySeat{
        &rollback.inputsOf(0), &rollback.inputsOf(1), &rollback.inputsOf(2), &rollback.inputsOf(3)};
    encodeInputs(ack, seats, firstTick, lastTick, bySeat, outgoing[count++]);

    if (owedState[to]) {
        RoundSnapshot state;
        // Tick 0 means there is no confirmed state to send yet, and the debt stays for a later
        // call.
        if (const std::uint32_t tick = rollback.confirmedState(state)) {
            outgoing[count++] = encodeMessage(StateMessage{tick, std::move(state.bytes)});
            owedState[to] = false;
        }
    }
    const auto& hashes = rollback.confirmedHashes();
    // Only the newest hash goes out, and once to each machine; any confirmed in between are
    // skipped.
    if (!hashes.empty() && hashes.rbegin()->first > hashSent[to]) {
        hashSent[to] = hashes.rbegin()->first;
        outgoing[count++] =
            encodeMessage(HashMessage{hashes.rbegin()->first, hashes.rbegin()->second});
    }
    for (std::size_t i = 0; i < count; ++i) {
        bytesSent += static_cast<long>(outgoing[i].size());
    }
    return {outgoing.data(), count};
}

void NetPeer::receive(int from, const std::uint8_t* data, std::size_t size) {
    if (const std::optional<InputsRead> inputs = readInputs(data, size)) {
        // takeInputs() uses `from` as an index into `acked`, so its range has to be checked before
        // the call.
        if (from < 0 || from >= static_cast<int>(acked.size()) || from == self) {
            ++droppedPackets;
        } else if (self != host && from != host) {
            ++refusedPackets;
        } else {
            takeInputs(from, *inputs);
        }
        return;
    }
    std::optional<NetMessage> message = decodeMessage(data, size);
    if (!message || from < 0 || from >= static_cast<int>(acked.size()) || from == self) {
        ++droppedPackets;
        return;
    }
    // Only the host talks to everyone.
    if (self != host && from != host) {
        ++refusedPackets;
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
    // Input messages are read in place above.
    ++droppedPackets;
}

void NetPeer::takeInputs(int from, const InputsRead& inputs) {
    // Nobody drives another's tank: the seats must be exactly those the
    // sender gives us.
    const std::uint8_t seats = seatsTakenFrom(from);
    if (inputs.seats != seats) {
        ++refusedPackets;
        return;
    }
    // An acknowledgement past what we sent is worth no more than all of it.
    acked[from] = std::max(acked[from], std::min(inputs.ack, knownThrough(seatsSentTo(from))));
    // The packet holds inputs only for the seats in the mask: with mask 5, index 0 is seat 0 and
    // index 1 is seat 2.
    for (int t = 0; t < inputs.ticks; ++t) {
        int index = 0;
        for (int seat = 0; seat < 4; ++seat) {
            if ((seats >> seat) & 1u) {
                rollback.receiveInput(seat, inputs.firstTick + static_cast<std::uint32_t>(t),
                                      inputs.at(t, index++));
            }
        }
    }
}

// A hash waits until this machine has confirmed the same tick, then is compared once and erased,
// equal or not. Only the host owes a state after a difference; elsewhere it is just recorded in
// `desyncs`.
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
