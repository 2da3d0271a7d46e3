#pragma once

#include "net/Packets.h"
#include "net/RollbackSession.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// One machine of an online round, whatever carries its packets. Machine 0
// is the host and the others talk only to it, so that nobody but the host
// needs to be reachable: each machine sends the host the inputs of its own
// seats it has not acknowledged, every tick, and the host sends each of
// them every other seat's. Each also sends the hash of its newly confirmed
// states. A machine's packet may only carry the seats it holds (the host's,
// every seat but the receiver's); anything malformed is dropped and
// counted, never trusted. When a machine's confirmed hash differs from the
// host's, the host sends it its confirmed state, which it takes and plays
// on from.
class NetPeer {
public:
    // Plays `round` (built by every machine from the same setup, and
    // outliving the peer). `owners` gives the machine (0 .. machines - 1)
    // holding each seat, or -1 for an empty seat; this machine is `self`.
    NetPeer(RoundSimulation& round, int self, const std::array<int, 4>& owners, int machines,
            int inputDelay);

    // One tick: plays on with the inputs of this machine's seats.
    AdvanceResult tick(const SeatInputs& local);
    // What to send machine `to` after this tick, in buffers the peer
    // keeps and writes over the next time (so that sending allocates
    // nothing): good until then.
    class Packets {
    public:
        Packets(const std::vector<std::uint8_t>* first, std::size_t count)
            : first(first), count(count) {}
        const std::vector<std::uint8_t>* begin() const { return first; }
        const std::vector<std::uint8_t>* end() const { return first + count; }
        bool empty() const { return count == 0; }
        std::size_t size() const { return count; }

    private:
        const std::vector<std::uint8_t>* first;
        std::size_t count;
    };
    Packets packetsFor(int to);
    // A packet from machine `from`, as it came.
    void receive(int from, const std::uint8_t* data, std::size_t size);

    const RollbackSession& session() const { return rollback; }
    // Plays only ticks whose every input is known (see RollbackSession).
    void neverPredict() { rollback.neverPredict(); }
    // The host: `machine` came while the round was under way (to watch, or
    // back after its connection dropped): it is owed every input from the
    // round's first tick.
    void admit(int machine);
    // The host takes over the seats of `machine`, which has left: from the
    // tick after the last input it had of theirs, it gives their inputs.
    void takeOverFrom(int machine);

    // A confirmed state whose hash differed from another machine's.
    struct Desync {
        int from;
        std::uint32_t tick;
        std::uint64_t ours;
        std::uint64_t theirs;
    };
    std::vector<Desync> desyncs;
    long droppedPackets = 0;
    long refusedPackets = 0;
    long bytesSent = 0;
    // States taken from the host after a desync.
    long repairs = 0;
    static constexpr int host = 0;

private:
    std::uint8_t seatsOf(int machine) const;
    // The seats whose inputs this machine sends `to`, and those it takes
    // from `from`.
    std::uint8_t seatsSentTo(int to) const;
    std::uint8_t seatsTakenFrom(int from) const;
    // The inputs of all of `seats` known without a gap up to this tick.
    std::uint32_t knownThrough(std::uint8_t seats) const;
    void compareHashes();
    void takeInputs(int from, const InputsRead& inputs);

    int self;
    std::array<int, 4> owners;
    RollbackSession rollback;
    // By machine: our inputs it has acknowledged, and the last of our
    // confirmed hashes sent to it.
    std::vector<std::uint32_t> acked;
    std::vector<std::uint32_t> hashSent;
    // The host: machines owed our confirmed state.
    std::vector<bool> owedState;
    // Not the host: the host's state, until we have played that far.
    std::optional<StateMessage> hostState;
    // The buffers of the packets last written for a machine.
    std::array<std::vector<std::uint8_t>, 3> outgoing;
    // Hashes other machines sent, by (tick, machine), until ours is known.
    std::map<std::pair<std::uint32_t, int>, std::uint64_t> theirHashes;
};
