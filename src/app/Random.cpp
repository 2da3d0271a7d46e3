#include "app/Random.h"

#include <array>
#include <cstdint>

namespace {

// An additive feedback generator: each number is the sum of the ones 3 and
// 31 places before it (modulo 2^32), halved. Its 34 starting values come
// from the seed by a multiplicative congruential generator; the first 310
// sums are thrown away.
constexpr int lag = 31;
constexpr int shortLag = 3;
constexpr int discarded = 310;

std::int32_t congruentialStep(std::int32_t word);

struct Generator {
    // Unseeded, it runs as if seeded with 1.
    Generator() { seed(1); }

    void seed(unsigned value) {
        if (value == 0) {
            value = 1;
        }
        std::array<std::int32_t, lag + shortLag> start{};
        start[0] = static_cast<std::int32_t>(value);
        for (int i = 1; i < lag; ++i) {
            start[i] = congruentialStep(start[i - 1]);
        }
        for (int i = lag; i < lag + shortLag; ++i) {
            start[i] = start[i - lag];
        }
        // The ring holds the last 31 values: first those of index 3 to 33.
        for (int i = 0; i < lag; ++i) {
            ring[i] = static_cast<std::uint32_t>(start[i + shortLag]);
        }
        next = 0;
        for (int i = 0; i < discarded; ++i) {
            step();
        }
    }

    std::uint32_t step() {
        const std::uint32_t value = ring[next] + ring[(next + lag - shortLag) % lag];
        ring[next] = value;
        next = (next + 1) % lag;
        return value;
    }

    std::array<std::uint32_t, lag> ring{};
    int next = 0;
};

// The seed's sequence, 16807 * previous modulo 2^31 - 1, worked out the way
// that never overflows 32 bits (signed, as the C library does it).
std::int32_t congruentialStep(std::int32_t word) {
    const std::int32_t high = word / 127773;
    const std::int32_t low = word % 127773;
    std::int32_t result = 16807 * low - 2836 * high;
    if (result < 0) {
        result += 2147483647;
    }
    return result;
}

Generator generator;

} // namespace

void seedRandom(unsigned seed) {
    generator.seed(seed);
}

int nextRandom() {
    return static_cast<int>(generator.step() >> 1);
}
