#pragma once

#include "net/Packets.h"
#include "net/RollbackSession.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// One machine of an online round, whatever carries its packets: plays the
// round through its rollback session, sends every other machine the inputs
// of its own seats that machine has not acknowledged, every tick, and the
// hash of each newly confirmed state; takes in what the others send, where
// a machine's packet may only carry the inputs of the seats it holds, and
// anything malformed is dropped and counted, never trusted. Machine 0 is
// the host: when a machine's confirmed hash differs from the host's, the
// host sends it its confirmed state, which it takes and plays on from.
class NetPeer {
public:
    // `owners` gives the machine (0 .. machines - 1) holding each seat, or
    // -1 for an empty seat; this machine is `self`.
    NetPeer(int self, const std::array<int, 4>& owners, int machines, RoundSeed seed, DropPace pace,
            int inputDelay);

    // One tick: plays on with the inputs of this machine's seats.
    AdvanceResult tick(const SeatInputs& local);
    // What to send machine `to` after this tick.
    std::vector<std::vector<std::uint8_t>> packetsFor(int to);
    // A packet from machine `from`, as it came.
    void receive(int from, const std::uint8_t* data, std::size_t size);

    const RollbackSession& session() const { return rollback; }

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
    // Our own seats' inputs, known without a gap up to this tick.
    std::uint32_t ownInputsKnown() const;
    void compareHashes();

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
    // Hashes other machines sent, by (tick, machine), until ours is known.
    std::map<std::pair<std::uint32_t, int>, std::uint64_t> theirHashes;
};
