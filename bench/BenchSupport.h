#pragma once

namespace bench {

// The fixed seed of every benchmark that builds a round.
constexpr unsigned seed = 20240601;
// Bullets in flight in the busiest round the benchmarks build.
constexpr int busiestBullets = 200;

// Switches sound off (so no rand() draws and no audio device) and loads every
// texture below the asset directory and the font "clean". Idempotent.
void loadGameAssets();

// Whether the resource store already holds the shipped textures.
bool assetsInStore();

// The live heap in KiB: what malloc has handed out (in its arenas and
// mapped on its own) and not had back.
long liveHeapKiB();

} // namespace bench
