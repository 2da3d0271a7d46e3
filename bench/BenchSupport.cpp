/*
 * Fills the resource store for the benchmarks, probes it with a single texture lookup, and reads
 * heap totals from glibc's mallinfo2.
 */
#include "BenchSupport.h"

#include "app/AppState.h"
#include "assets/AssetLoader.h"
#include "assets/LookupError.h"
#include "assets/Resources.h"

#include <malloc.h>

namespace bench {

void loadGameAssets() {
    app.audio = false;
    loadAssetDirectory(Resources::assetBaseDirectory());
    Resources::loadFont("clean");
}

bool assetsInStore() {
    try {
        // One texture stands for the whole set; LookupError means it is absent.
        Resources::getTexture("background");
        return true;
    } catch (const LookupError&) {
        return false;
    }
}

long liveHeapKiB() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
}

} // namespace bench
