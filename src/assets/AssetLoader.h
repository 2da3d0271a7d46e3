#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Raised once by the loader when every texture and sound buffer exists and
// `buildAfterFiles` has run.
extern std::atomic<bool> assetsLoaded;

// What the loader thread does besides loading files: `buildAfterFiles` runs
// once every file is loaded (the menus are built there), `announce` right
// after assetsLoaded has been raised. Both run on the loader thread.
struct LoaderSteps {
    std::function<void()> buildAfterFiles;
    std::function<void()> announce;
};

// Starts the background thread that loads every texture and sound below the
// asset directory, runs `steps.buildAfterFiles`, waits a second, raises
// assetsLoaded and runs `steps.announce`. Once per process.
void startAssetLoader(LoaderSteps steps);
// The thread's body.
void runAssetLoader(const LoaderSteps& steps);
// Asks a loader that is still running to finish early and waits for it, so
// that nothing it touches is destroyed under it at exit. Safe to call always.
// A loader still busy after `patience` (stuck on a file that never answers)
// is let go, so that closing the window always ends the game promptly:
// returns false, and the process must then end through
// endAtOnceIfLoaderLeftRunning.
inline constexpr std::chrono::milliseconds loaderStopPatience{2000};
bool stopAssetLoader(std::chrono::milliseconds patience = loaderStopPatience);
// Ends the process with `status` at once, without destructors, when a loader
// had to be let go: they would destroy what it may still be writing.
void endAtOnceIfLoaderLeftRunning(int status);

// Walks `base` and loads every texture and sound found there. Returns the
// number of files looked at.
int loadAssetDirectory(const std::string& base);

// The files below `base` in walk order, as paths beginning with `base`. A
// directory that cannot be opened or read to the end (no permission, too
// many open files, removed meanwhile) is skipped with whatever lies below
// it; the walk goes on with its siblings. Linked directories are followed
// while they stay inside `base` (links resolved), each real directory once,
// so a link loop ends the walk of that branch; a link to a folder outside
// is not followed. The walk looks at a bounded number of entries and
// depths, and stops there. Only regular files are listed: a pipe or a
// device would block or flood the loader. `problem` (if given) says, one
// line each, which folder could not be read first and why, which links were
// not followed, and where the walk stopped.
std::vector<std::string> findAssetFiles(const std::string& base, std::string* problem = nullptr);

// The keys a file at `relativePath` (below the asset base) is loaded under:
// a texture when the path holds "texture/", a sound when it holds "audio/".
struct AssetKeys {
    std::optional<std::string> texture;
    std::optional<std::string> sound;
};
AssetKeys assetKeysFor(std::string relativePath);
