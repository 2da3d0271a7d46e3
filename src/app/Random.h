#pragma once

// The game's one random generator. It gives exactly the numbers of the GNU C
// library's rand() for the same seed, on every platform, so a round plays
// the same on Windows as on Linux from the same seed and keys.
constexpr int randomMax = 2147483647;

// Starts the sequence again from `seed` (0 counts as 1).
void seedRandom(unsigned seed);
// The next number, 0 to randomMax.
int nextRandom();
