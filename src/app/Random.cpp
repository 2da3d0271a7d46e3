#include "app/Random.h"

namespace {

// An additive feedback generator: each number is the sum of the ones 3 and
// 31 places before it (modulo 2^32), halved. Its 34 starting values come
// from the seed by a multiplicative congruential generator; the first 310
// sums are thrown away.
constexpr int lag = 31;
constexpr int shortLag = 3;
constexpr int discarded = 310;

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

RandomGenerator play;
RandomGenerator presentation;

} // namespace

bool RandomGenerator::restore(const std::array<std::uint32_t, 31>& savedSums, int savedPosition) {
    if (savedPosition < 0 || savedPosition >= lag) {
        return false;
    }
    ring = savedSums;
    position = savedPosition;
    return true;
}

void RandomGenerator::seed(unsigned value) {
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
    position = 0;
    for (int i = 0; i < discarded; ++i) {
        next();
    }
}

int RandomGenerator::next() {
    const std::uint32_t value = ring[position] + ring[(position + lag - shortLag) % lag];
    ring[position] = value;
    position = (position + 1) % lag;
    return static_cast<int>(value >> 1);
}

void seedRandom(unsigned seed) {
    play.seed(seed);
}

int nextRandom() {
    return play.next();
}

void seedPresentationRandom(unsigned seed) {
    presentation.seed(seed);
}

int nextPresentationRandom() {
    return presentation.next();
}
