// Machines playing one round over a simulated network on a virtual clock:
// every machine's confirmed states must be those of the round played
// offline with the same inputs, whatever the network does to the packets.
#include "net/NetPeer.h"
#include "support/ScriptedInputs.h"
#include "support/SimulatedLink.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using testsupport::LinkConditions;
using testsupport::ScriptedInputs;
using testsupport::SimulatedLink;

namespace {

std::array<bool, 4> joinedSeats(const std::array<int, 4>& owners) {
    std::array<bool, 4> joined{};
    for (int seat = 0; seat < 4; ++seat) {
        joined[seat] = owners[seat] >= 0;
    }
    return joined;
}

struct Outcome {
    std::vector<std::unique_ptr<RoundSimulation>> rounds;
    std::vector<std::unique_ptr<NetPeer>> peers;
    long ticks = 0;
};

// A machine that goes silent in mid-round, and when the host notices.
struct Departure {
    int machine = -1;
    long at = 0;
    long noticed = 0;
};

// Plays a round between `machines` machines holding the seats in `owners`,
// each one's players giving scripted inputs, until every machine still
// there has confirmed the round's end (or a cap). A host that waits never
// predicts, as a server's room plays.
Outcome playOnline(const std::array<int, 4>& owners, int machines, LinkConditions conditions,
                   std::uint32_t seed, int inputDelay, Departure departure = {},
                   bool hostWaits = false) {
    Outcome outcome;
    const RoundSeed roundSeed{seed, 0};
    const DropPace often{60, 30, 90, 60};
    for (int machine = 0; machine < machines; ++machine) {
        outcome.rounds.push_back(
            std::make_unique<RoundSimulation>(joinedSeats(owners), roundSeed, often));
        outcome.peers.push_back(std::make_unique<NetPeer>(*outcome.rounds.back(), machine, owners,
                                                          machines, inputDelay));
    }
    if (hostWaits) {
        outcome.peers[NetPeer::host]->neverPredict();
    }
    SimulatedLink link(conditions, seed);
    std::vector<ScriptedInputs> players;
    for (int machine = 0; machine < machines; ++machine) {
        players.emplace_back(seed * 10 + static_cast<std::uint32_t>(machine));
    }
    long now = 0;
    const auto gone = [&](int machine) {
        return machine == departure.machine && now >= departure.at;
    };
    const auto settled = [&] {
        for (int machine = 0; machine < machines; ++machine) {
            if (gone(machine)) {
                continue;
            }
            const RollbackSession& session = outcome.peers[machine]->session();
            if (session.round().roundState == RoundState::Playing ||
                session.confirmedTick() < session.tick() || session.rollbackPending()) {
                return false;
            }
        }
        return true;
    };
    for (; now < 20000 && !settled(); ++now) {
        if (departure.machine >= 0 && now == departure.noticed) {
            outcome.peers[NetPeer::host]->takeOverFrom(departure.machine);
        }
        for (int machine = 0; machine < machines; ++machine) {
            if (gone(machine)) {
                continue;
            }
            NetPeer& peer = *outcome.peers[machine];
            peer.tick(players[machine].next());
            for (int to = 0; to < machines; ++to) {
                if (to != machine) {
                    for (auto& packet : peer.packetsFor(to)) {
                        link.send(machine, to, std::move(packet), now);
                    }
                }
            }
        }
        for (const auto& packet : link.arrive(now)) {
            if (!gone(packet.to)) {
                outcome.peers[packet.to]->receive(packet.from, packet.bytes.data(),
                                                  packet.bytes.size());
            }
        }
        outcome.ticks = now;
    }
    return outcome;
}

// The round played offline with the inputs the machines confirmed: its
// hash after every confirmedHashEvery ticks.
std::map<std::uint32_t, std::uint64_t> offlineHashes(const RollbackSession& session,
                                                     const std::array<int, 4>& owners,
                                                     std::uint32_t seed) {
    const std::array<bool, 4> joined = joinedSeats(owners);
    RoundSimulation offline(joined, RoundSeed{seed, 0}, DropPace{60, 30, 90, 60});
    std::map<std::uint32_t, std::uint64_t> hashes;
    while (offline.roundState == RoundState::Playing && offline.tick < session.confirmedTick()) {
        SeatInputs inputs{};
        for (int seat = 0; seat < 4; ++seat) {
            if (joined[seat]) {
                inputs[seat] = session.inputsOf(seat)[offline.tick];
            }
        }
        offline.step(inputs);
        if (offline.tick % confirmedHashEvery == 0) {
            hashes[offline.tick] = offline.hash();
        }
    }
    return hashes;
}

} // namespace

TEST(OnlineRound, EveryMachineConfirmsTheRoundPlayedOfflineWithTheSameInputs) {
    struct Case {
        const char* name;
        std::array<int, 4> owners;
        int machines;
        LinkConditions link;
        bool hostWaits = false;
    };
    const LinkConditions perfect{};
    // 150 ms round trip, jitter, 5 % loss; then a worse one with bursts and
    // duplicates.
    const LinkConditions typical{4, 2, 0.05, 0.2, 0.0};
    const LinkConditions rough{7, 4, 0.1, 0.5, 0.1};
    const Case cases[] = {
        {"two machines, perfect", {0, 1, -1, -1}, 2, perfect},
        {"two machines, 150 ms and 5 % loss", {0, 1, -1, -1}, 2, typical},
        {"three machines, one with two seats", {0, 1, 2, 1}, 3, typical},
        {"four machines, rough", {0, 1, 2, 3}, 4, rough},
        {"four machines, rough, the host never predicting", {0, 1, 2, 3}, 4, rough, true},
        {"a seatless host never predicting", {-1, 1, 2, 3}, 4, typical, true},
    };
    for (const Case& c : cases) {
        for (std::uint32_t seed = 1; seed <= 6; ++seed) {
            const std::string name = std::string(c.name) + ", seed " + std::to_string(seed);
            const Outcome outcome =
                playOnline(c.owners, c.machines, c.link, seed, 2, {}, c.hostWaits);
            const RollbackSession& first = outcome.peers[0]->session();
            ASSERT_EQ(first.round().roundState, RoundState::RoundOver) << name;
            const auto expected = offlineHashes(first, c.owners, seed);
            ASSERT_FALSE(expected.empty()) << name;
            for (const auto& peer : outcome.peers) {
                const RollbackSession& session = peer->session();
                EXPECT_EQ(session.confirmedHashes(), expected) << name;
                EXPECT_EQ(session.round().winner, first.round().winner) << name;
                EXPECT_EQ(session.round().hash(), first.round().hash()) << name;
                EXPECT_TRUE(peer->desyncs.empty()) << name;
                EXPECT_EQ(peer->droppedPackets + peer->refusedPackets, 0) << name;
                EXPECT_LE(session.longestRollback, predictionWindow) << name;
            }
            if (c.hostWaits) {
                EXPECT_EQ(first.rollbacks, 0) << name << ": the host played no tick twice";
            }
        }
    }
}

// A machine that goes silent holds the round up only until the host gives
// its seat's inputs: then the others play the round to its end together,
// every one's confirmed states those of the round played with what the host
// gave.
TEST(OnlineRound, TheHostGivesTheSeatsOfAMachineThatLeft) {
    const std::array<int, 4> owners{0, 1, 2, -1};
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        const Outcome outcome =
            playOnline(owners, 3, {4, 2, 0.05, 0.2, 0.0}, seed, 2, {2, 60, 60 + 180});
        const RollbackSession& host = outcome.peers[0]->session();
        ASSERT_TRUE(host.decided()) << "seed " << seed;
        const auto expected = offlineHashes(host, owners, seed);
        ASSERT_FALSE(expected.empty());
        for (int machine : {0, 1}) {
            const NetPeer& peer = *outcome.peers[machine];
            EXPECT_TRUE(peer.session().decided()) << "seed " << seed;
            EXPECT_EQ(peer.session().confirmedHashes(), expected) << "seed " << seed;
            EXPECT_EQ(peer.session().round().winner, host.round().winner);
            EXPECT_TRUE(peer.desyncs.empty());
            EXPECT_EQ(peer.refusedPackets, 0);
        }
        // The round waited for the host to notice, then machine 2's seat went
        // on to the end.
        EXPECT_GT(host.stalls, 0) << "seed " << seed;
        EXPECT_GT(host.tick(), 60u + predictionWindow) << "seed " << seed;
        EXPECT_GE(host.knownInputs(2), host.tick()) << "seed " << seed;
    }
}

// On a link that loses and delays packets the machines do roll back, and
// stay within their window without stalling on a typical connection.
TEST(OnlineRound, LateInputsRollBackWithoutStallingAtATypicalRoundTrip) {
    long rollbacks = 0;
    long stalls = 0;
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        const Outcome outcome = playOnline({0, 1, -1, -1}, 2, {4, 2, 0.05, 0.2, 0.0}, seed, 2);
        for (const auto& peer : outcome.peers) {
            rollbacks += peer->session().rollbacks;
            stalls += peer->session().stalls;
        }
    }
    EXPECT_GT(rollbacks, 0) << "predictions were all right: the test shows nothing";
    EXPECT_EQ(stalls, 0);
}

// A machine whose round parts from the host's (here: built with another
// pace of drops, which the state carries) is found out at the first
// confirmed hash, takes the host's state and plays on in step: at the end
// every machine has the host's round and result.
TEST(OnlineRound, AMachineThatPartsFromTheHostIsRepairedAndEndsAlike) {
    // The host plays as a player's machine does, then as a server's room.
    for (const bool hostWaits : {false, true}) {
        SCOPED_TRACE(hostWaits ? "the host never predicting" : "the host predicting");
        const std::array<int, 4> owners{0, 1, 2, -1};
        const RoundSeed seed{21, 0};
        std::vector<std::unique_ptr<RoundSimulation>> rounds;
        std::vector<std::unique_ptr<NetPeer>> peers;
        for (int machine = 0; machine < 3; ++machine) {
            const DropPace pace = machine == 2 ? DropPace{5, 5, 10, 10} : DropPace{};
            rounds.push_back(std::make_unique<RoundSimulation>(joinedSeats(owners), seed, pace));
            peers.push_back(std::make_unique<NetPeer>(*rounds.back(), machine, owners, 3, 2));
        }
        if (hostWaits) {
            peers[NetPeer::host]->neverPredict();
        }
        SimulatedLink link({4, 1, 0.0, 0.0, 0.0}, 21);
        std::vector<ScriptedInputs> players;
        for (int machine = 0; machine < 3; ++machine) {
            players.emplace_back(500 + static_cast<std::uint32_t>(machine));
        }
        long now = 0;
        long foundAt = -1;
        for (; now < 5000; ++now) {
            bool settled = true;
            for (int machine = 0; machine < 3; ++machine) {
                NetPeer& peer = *peers[machine];
                peer.tick(players[machine].next());
                for (int to = 0; to < 3; ++to) {
                    if (to != machine) {
                        for (auto& packet : peer.packetsFor(to)) {
                            link.send(machine, to, std::move(packet), now);
                        }
                    }
                }
                const RollbackSession& session = peer.session();
                settled = settled && session.round().roundState == RoundState::RoundOver &&
                          session.confirmedTick() >= session.tick() && !session.rollbackPending();
            }
            for (const auto& packet : link.arrive(now)) {
                peers[packet.to]->receive(packet.from, packet.bytes.data(), packet.bytes.size());
            }
            if (foundAt < 0 && !peers[0]->desyncs.empty()) {
                foundAt = now;
            }
            if (settled) {
                break;
            }
        }
        ASSERT_GE(foundAt, 0) << "the desync was never found";
        EXPECT_LE(foundAt, 30 + 30) << "found within half a second of the first confirmed hash";
        EXPECT_EQ(peers[0]->desyncs.front().from, 2);
        EXPECT_GE(peers[2]->repairs, 1);
        EXPECT_EQ(peers[1]->repairs, 0);
        const RollbackSession& host = peers[0]->session();
        ASSERT_EQ(host.round().roundState, RoundState::RoundOver);
        for (const auto& peer : peers) {
            EXPECT_EQ(peer->session().round().hash(), host.round().hash());
            EXPECT_EQ(peer->session().round().winner, host.round().winner);
        }
        // After the repair the repaired machine's hashes agree with the host's.
        const auto& repaired = peers[2]->session().confirmedHashes();
        const std::uint32_t last = host.confirmedHashes().rbegin()->first;
        EXPECT_EQ(repaired.at(last), host.confirmedHashes().at(last));
    }
}
