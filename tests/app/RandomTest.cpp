#include "app/Random.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<int> firstDraws(unsigned seed, int count) {
    seedRandom(seed);
    std::vector<int> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(nextRandom());
    }
    return draws;
}

} // namespace

// The game's generator gives the GNU C library's rand() numbers, so rounds
// played from a seed on Linux play the same everywhere.
TEST(Random, MatchesTheCLibrarysSequenceForAnySeed) {
#ifdef __GLIBC__
    for (unsigned seed :
         {0u, 1u, 7u, 20240601u, 1765878000u, 2147483647u, 2147483648u, 4294967295u}) {
        std::srand(seed);
        std::vector<int> expected;
        for (int i = 0; i < 2000; ++i) {
            expected.push_back(std::rand());
        }
        EXPECT_EQ(firstDraws(seed, 2000), expected) << "seed " << seed;
    }
#endif
    // Known values, checked on any platform.
    EXPECT_EQ(firstDraws(1, 3), (std::vector<int>{1804289383, 846930886, 1681692777}));
    EXPECT_EQ(firstDraws(7, 2), (std::vector<int>{1045618677, 1863967299}));
    EXPECT_EQ(firstDraws(0, 3), firstDraws(1, 3)) << "0 counts as 1";
    for (int draw : firstDraws(99, 5000)) {
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, randomMax);
    }
}
