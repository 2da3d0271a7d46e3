// Online play's figures over a simulated network: two machines play rounds
// of scripted players through a link with a given round trip, jitter and
// loss, on a virtual clock. Prints, for each link: the input delay used,
// rollbacks a second and their length, stalls per 3-minute round, what each
// machine sends a second, and the costliest frame that rolled back (in
// processor time, so another program's turn on the processor does not
// count), against the targets.

#include "net/NetPeer.h"
#include "support/ScriptedInputs.h"
#include "support/SimulatedLink.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int roundsPerLink = 40;
constexpr double ticksPerSecond = 60.0;
constexpr double msPerTick = 1000.0 / ticksPerSecond;
// Counted in ticks (10800), since it divides a tick count in main.
constexpr double threeMinutes = 3 * 60 * ticksPerSecond;

// Processor time of this thread: a frame's own cost, whatever else the
// machine runs meanwhile.
double threadMicroseconds() {
#ifdef __linux__
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
#else
    // Elsewhere this is wall-clock time, so time taken by other programs does count in the worst
    // frame.
    return std::chrono::duration<double, std::micro>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

struct Figures {
    long ticks = 0;
    long rollbacks = 0;
    // Indexed by rollback length. playRounds adds each session's rollbackLengths into it index by
    // index, so the two sizes must agree.
    std::array<long, predictionWindow + 2> lengths{};
    long stalls = 0;
    long bytes = 0;
    double worstRollbackFrameUs = 0.0;
};

// Plays the rounds of one link and adds their sums to figures. Both machines step in turn on the
// shared tick counter now, so nothing waits for real time.
void playRounds(int roundTripMs, double loss, Figures& figures) {
    // Rounds half the round trip to whole ticks: 150 ms gives 75 ms each way, 4.5 ticks, which
    // becomes 5.
    const int oneWay = static_cast<int>(roundTripMs / 2 / msPerTick + 0.5);
    const testsupport::LinkConditions conditions{oneWay, 1, loss, loss > 0 ? 0.2 : 0.0, 0.0};
    // Slots 0 and 1 belong to the machines of those numbers, matching the two true flags given to
    // RoundSimulation below; -1 marks the slots neither machine plays.
    const std::array<int, 4> owners{0, 1, -1, -1};
    for (std::uint32_t seed = 1; seed <= roundsPerLink; ++seed) {
        std::vector<std::unique_ptr<RoundSimulation>> rounds;
        std::vector<std::unique_ptr<NetPeer>> peers;
        std::vector<testsupport::ScriptedInputs> players;
        for (int machine = 0; machine < 2; ++machine) {
            // Both machines build their round from the same seed and so start alike. Each round
            // sits behind a pointer, so its address holds while the vector grows.
            rounds.push_back(std::make_unique<RoundSimulation>(std::array<bool, 4>{true, true},
                                                               RoundSeed{seed, 0}));
            peers.push_back(std::make_unique<NetPeer>(*rounds.back(), machine, owners, 2,
                                                      inputDelayFor(roundTripMs)));
            // The two machines get different scripts, and no seed recurs in another round: round 1
            // uses 7 and 8, round 2 uses 14 and 15.
            players.emplace_back(seed * 7 + static_cast<std::uint32_t>(machine));
        }
        testsupport::SimulatedLink link(conditions, seed);
        long now = 0;
        // A round still undecided after three minutes of ticks ends here.
        for (; now < 60 * 60 * 3; ++now) {
            bool over = true;
            for (int machine = 0; machine < 2; ++machine) {
                NetPeer& peer = *peers[machine];
                const double start = threadMicroseconds();
                // The timed span covers the tick and the scripted input it takes, but not the
                // packet handling below.
                const AdvanceResult result = peer.tick(players[machine].next());
                const double us = threadMicroseconds() - start;
                if (result.replayed > 0) {
                    figures.worstRollbackFrameUs = std::max(figures.worstRollbackFrameUs, us);
                }
                for (auto& packet : peer.packetsFor(1 - machine)) {
                    link.send(machine, 1 - machine, std::move(packet), now);
                }
                // A round end seen on predicted inputs could still be rolled back, so both
                // machines must have confirmed every tick they played before the round counts as
                // over.
                const RollbackSession& session = peer.session();
                over = over && session.round().roundState == RoundState::RoundOver &&
                       session.confirmedTick() >= session.tick();
            }
            // Delivery waits until both machines have ticked, so neither gets ahead by seeing the
            // other's packet of this same tick.
            for (const auto& packet : link.arrive(now)) {
                peers[packet.to]->receive(packet.from, packet.bytes.data(), packet.bytes.size());
            }
            if (over) {
                break;
            }
        }
        // Ticks are added once a round, while the sums below take in both machines; main therefore
        // halves rollbacks, stalls and bytes.
        figures.ticks += now;
        for (const auto& peer : peers) {
            const RollbackSession& session = peer->session();
            figures.rollbacks += session.rollbacks;
            figures.stalls += session.stalls;
            figures.bytes += peer->bytesSent;
            for (std::size_t i = 0; i < figures.lengths.size(); ++i) {
                figures.lengths[i] += session.rollbackLengths[i];
            }
        }
    }
}

// The rollback length below which `share` of the rollbacks lie.
int lengthPercentile(const Figures& figures, double share) {
    // Adds up the counts from the shortest length until they reach the share. Of 10 rollbacks, 4
    // of length 1 and 3 of length 2, a share of 0.5 needs 5 and gives 2. Without rollbacks the
    // answer is 0.
    long seen = 0;
    for (std::size_t i = 0; i < figures.lengths.size(); ++i) {
        seen += figures.lengths[i];
        if (seen >= share * static_cast<double>(figures.rollbacks)) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(figures.lengths.size()) - 1;
}

} // namespace

int main() {
    std::printf("Online play over a simulated link, %d rounds of two machines per line\n",
                roundsPerLink);
    std::printf("%8s %6s %6s %12s %8s %8s %14s %12s %16s\n", "rtt ms", "loss", "delay",
                "rollbacks/s", "median", "p99", "stalls/3 min", "upload B/s", "worst frame us");
    bool met = true;
    for (const int roundTrip : {50, 150, 250}) {
        for (const double loss : {0.0, 0.05}) {
            // Fresh for each link, so no sums or worst frame carry over from the line before.
            Figures figures;
            playRounds(roundTrip, loss, figures);
            // Both machines' time: each link carries one machine's upload.
            const double seconds = static_cast<double>(figures.ticks) / ticksPerSecond;
            const double uploadPerLink = static_cast<double>(figures.bytes) / 2 / seconds;
            // Per machine: 6 stalls over 21600 ticks are 3 for each machine in two spans of three
            // minutes, hence 1.5.
            const double stallsPerThreeMinutes =
                static_cast<double>(figures.stalls) / 2 / (figures.ticks / threeMinutes);
            const int p99 = lengthPercentile(figures, 0.99);
            std::printf("%8d %5.0f%% %6d %12.2f %8d %8d %14.2f %12.0f %16.1f\n", roundTrip,
                        loss * 100, inputDelayFor(roundTrip),
                        static_cast<double>(figures.rollbacks) / 2 / seconds,
                        lengthPercentile(figures, 0.5), p99, stallsPerThreeMinutes, uploadPerLink,
                        figures.worstRollbackFrameUs);
            // Only this link is judged; the other five lines are printed for information. The
            // stall test uses the raw sum, so one stall on either machine in any of the rounds
            // misses the target.
            if (roundTrip == 150 && loss > 0) {
                met = inputDelayFor(roundTrip) <= 2 && p99 <= 8 && figures.stalls == 0 &&
                      uploadPerLink <= 5000 && figures.worstRollbackFrameUs <= 1000;
            }
        }
    }
    std::printf("targets at 150 ms and 5 %% loss (input delay at most 2 ticks, p99 rollback at "
                "most 8 ticks, no stall, upload at most 5 KB/s per link, worst rollback frame "
                "at most 1 ms): %s\n",
                met ? "met" : "NOT MET");
    // The verdict is only printed; the exit status is 0 either way.
    return 0;
}
