#pragma once

#include <array>
#include <cstdint>

// A generator that gives exactly the numbers of the GNU C library's rand()
// for the same seed, on every platform, so a round plays the same on Windows
// as on Linux from the same seed and keys. It is a plain value: a copy goes
// on with the same numbers.
constexpr int randomMax = 2147483647;

class RandomGenerator {
public:
    // Unseeded, it runs as if seeded with 1.
    RandomGenerator() { seed(1); }
    explicit RandomGenerator(unsigned value) { seed(value); }

    // Starts the sequence again from `value` (0 counts as 1).
    void seed(unsigned value);
    // The next number, 0 to randomMax.
    int next();

    // The whole state, for saving a round: the last 31 sums and where the
    // next one goes. A position outside 0..30 is refused.
    const std::array<std::uint32_t, 31>& sums() const { return ring; }
    int nextPosition() const { return position; }
    bool restore(const std::array<std::uint32_t, 31>& savedSums, int savedPosition);

private:
    // The last 31 sums, and where the next one goes.
    std::array<std::uint32_t, 31> ring{};
    int position = 0;
};

// Play's generator: what decides a round (the maze, the start cells and
// headings, bullet spread, powerup drops) draws from it, and nothing else.
void seedRandom(unsigned seed);
int nextRandom();

// What is only seen and heard (the shake, the choice between a sound's
// variants, the preview tanks, the loading tip) draws from a generator of
// its own, so that play never depends on the frame rate or the sound switch.
void seedPresentationRandom(unsigned seed);
int nextPresentationRandom();
