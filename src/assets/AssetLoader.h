#pragma once

#include <atomic>
#include <optional>
#include <string>

// Raised once by the loader when every texture, sound buffer and menu exists.
extern std::atomic<bool> assetsLoaded;

// Starts the background thread that loads every texture and sound below the
// asset directory, builds the menus, waits a second and raises assetsLoaded
// and app.showBackground.
void startAssetLoader();
// The thread's body.
void runAssetLoader();
// Asks a loader that is still running to finish early and waits for it, so
// that nothing it touches is destroyed under it at exit. Safe to call always.
void stopAssetLoader();

// Walks `base` and loads every texture and sound found there. Returns the
// number of files looked at.
int loadAssetDirectory(const std::string& base);

// The keys a file at `relativePath` (below the asset base) is loaded under:
// a texture when the path holds "texture/", a sound when it holds "audio/".
struct AssetKeys {
    std::optional<std::string> texture;
    std::optional<std::string> sound;
};
AssetKeys assetKeysFor(std::string relativePath);
