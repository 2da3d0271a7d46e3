#include "assets/AssetLoader.h"

#include "app/AppState.h"
#include "assets/Resources.h"
#include "menu/MenuDefinitions.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

std::atomic<bool> assetsLoaded{false};

namespace {

// Keeps the loading screen up a moment even when loading is instant.
const std::chrono::seconds settleTime(1);

// The loader runs once per process. It is joined, not detached: at exit the
// game must not destroy the resource maps or the menus while the loader is
// still writing them.
struct LoaderThread {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopRequested = false;
};
LoaderThread loader;

bool stopRequested() {
    std::lock_guard<std::mutex> lock(loader.mutex);
    return loader.stopRequested;
}

// Removes the first occurrence of `kindDirectory` and drops the last four
// characters (the extension, whatever it is).
std::optional<std::string> takeKey(std::string& path, const std::string& kindDirectory) {
    const std::size_t at = path.find(kindDirectory);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    path.erase(at, kindDirectory.size());
    return path.size() < 4 ? path : path.substr(0, path.size() - 4);
}

} // namespace

AssetKeys assetKeysFor(std::string relativePath) {
    std::replace(relativePath.begin(), relativePath.end(), '\\', '/');
    AssetKeys keys;
    keys.texture = takeKey(relativePath, "texture/");
    keys.sound = takeKey(relativePath, "audio/");
    return keys;
}

int loadAssetDirectory(const std::string& base) {
    namespace fs = std::filesystem;
    int files = 0;
    std::error_code error;
    fs::recursive_directory_iterator walk(base, fs::directory_options::skip_permission_denied,
                                          error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        if (stopRequested()) {
            break;
        }
        std::error_code typeError;
        if (walk->is_directory(typeError)) {
            continue;
        }
        ++files;
        const AssetKeys keys = assetKeysFor(walk->path().string().substr(base.size()));
        if (keys.texture) {
            Resources::loadTexture(*keys.texture);
        }
        if (keys.sound) {
            Resources::loadSoundBuffer(*keys.sound);
        }
    }
    return files;
}

void runAssetLoader() {
    loadAssetDirectory(Resources::assetBaseDirectory());
    defineMainMenu();
    defineOptionsMenu();
    defineAdvancedMenu();
    registerMenuActions();
    {
        std::unique_lock<std::mutex> lock(loader.mutex);
        loader.wake.wait_for(lock, settleTime, [] { return loader.stopRequested; });
    }
    assetsLoaded.store(true, std::memory_order_release);
    app.showBackground.store(true, std::memory_order_release);
}

void startAssetLoader() {
    if (!loader.thread.joinable()) {
        loader.thread = std::thread(runAssetLoader);
    }
}

void stopAssetLoader() {
    {
        std::lock_guard<std::mutex> lock(loader.mutex);
        loader.stopRequested = true;
    }
    loader.wake.notify_all();
    if (loader.thread.joinable()) {
        loader.thread.join();
    }
}
