#pragma once

#include "scenes/GameScene.h"

#include <memory>

// Lights in a busy round besides the four tanks' own.
constexpr int busyRoundFlashes = 16;

// A crowded round, built through the game's own operations, for benchmarks
// and for comparing ways of drawing: four tanks that have been driving in
// circles for a while (and keep doing so), `bullets` basic bullets in flight
// (handed to the scene by the tanks, starting clear of every tank), and twelve
// muzzle flashes and four death flashes on the board. Seeds rand() with
// `seed` first, so equal arguments give equal rounds. Its match-end action is
// registered nowhere: a decided round simply ends.
std::unique_ptr<GameScene> makeBusyRound(int bullets, unsigned seed);
