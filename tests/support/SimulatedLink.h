#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace testsupport {

// How a simulated network treats packets, in ticks of 1/60 s.
struct LinkConditions {
    // One way.
    int delayTicks = 0;
    // Added to each packet's delay: 0 to this many ticks, so packets may
    // arrive out of order.
    int jitterTicks = 0;
    double loss = 0.0;
    // After a loss, the chance that the next packet is lost too.
    double burst = 0.0;
    double duplicate = 0.0;
};

// Packets between machines on a virtual clock: each one sent arrives (or
// not) by the conditions, seeded, so a run repeats exactly.
class SimulatedLink {
public:
    SimulatedLink(LinkConditions conditions, std::uint32_t seed)
        : conditions(conditions), random(seed) {}

    void send(int from, int to, std::vector<std::uint8_t> bytes, long now) {
        const bool lost = chance(lastLost ? conditions.burst : conditions.loss);
        lastLost = lost;
        if (lost) {
            return;
        }
        const int copies = chance(conditions.duplicate) ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
            const long at = now + conditions.delayTicks +
                            std::uniform_int_distribution<int>(0, conditions.jitterTicks)(random);
            inFlight.push_back({at, from, to, bytes});
        }
    }

    struct Packet {
        long at;
        int from;
        int to;
        std::vector<std::uint8_t> bytes;
    };
    // The packets due by `now`, in the order they arrive.
    std::vector<Packet> arrive(long now) {
        std::vector<Packet> due;
        std::vector<Packet> later;
        for (Packet& packet : inFlight) {
            (packet.at <= now ? due : later).push_back(std::move(packet));
        }
        inFlight = std::move(later);
        return due;
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }

    LinkConditions conditions;
    std::mt19937 random;
    bool lastLost = false;
    std::vector<Packet> inFlight;
};

} // namespace testsupport
