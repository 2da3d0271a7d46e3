#include "BenchSupport.h"

#include "app/AppState.h"
#include "assets/AssetLoader.h"
#include "assets/LookupError.h"
#include "assets/Resources.h"

#include <fstream>
#include <sstream>

namespace bench {

void loadGameAssets() {
    app.audio = false;
    loadAssetDirectory(Resources::assetBaseDirectory());
    Resources::loadFont("clean");
}

bool assetsInStore() {
    try {
        Resources::getTexture("background");
        return true;
    } catch (const LookupError&) {
        return false;
    }
}

long procStatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0) {
            std::istringstream value(line.substr(field.size() + 1));
            long kib = -1;
            value >> kib;
            return kib;
        }
    }
    return -1;
}

} // namespace bench
