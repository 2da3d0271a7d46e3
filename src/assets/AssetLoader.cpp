#include "assets/AssetLoader.h"

#include "assets/Resources.h"

#include <SFML/Graphics/Image.hpp>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

std::atomic<bool> assetsLoaded{false};

namespace {

// Keeps the loading screen up a moment even when loading is instant.
const std::chrono::seconds settleTime(1);

// The loader runs once per process. It is joined, not detached: at exit the
// game must not destroy the resource maps or the menus while the loader is
// still writing them. Only a loader that does not stop when asked is let go,
// and then the process ends without running its destructors.
struct LoaderThread {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopRequested = false;
    // Whether the thread's body has returned (true while none runs).
    bool finished = true;
    bool leftRunning = false;

    // main stops the loader before it returns; this meets a running loader
    // only when something calls exit() on the way, and must not abort then.
    ~LoaderThread() {
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) {
            stopAssetLoader();
        }
        if (thread.joinable()) {
            thread.detach();
        }
    }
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

// The pictures of one walk, decoded by whichever thread takes each first,
// the largest files first: a large picture left to the end would keep both
// threads waiting on one. A picture is written only by the thread that took
// it and read only once it is marked ready; sf::Image cannot be moved, so
// each is decoded in place.
class PictureQueue {
public:
    explicit PictureQueue(const std::vector<AssetKeys>& found)
        : found(found), order(largestFirst(found)), pictures(found.size()),
          ready(found.size(), false) {}

    // Decodes the next picture no thread has taken; false when none is left.
    bool decodeNext() {
        const std::size_t slot = next.fetch_add(1);
        if (slot >= order.size()) {
            return false;
        }
        const std::size_t i = order[slot];
        if (found[i].texture && !stopRequested()) {
            Resources::decodeTexture(*found[i].texture, pictures[i].emplace());
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            ready[i] = true;
        }
        decoded.notify_all();
        return true;
    }

    void decodeAll() {
        while (decodeNext()) {
        }
    }

    // Picture `i` once decoded, or null when file `i` is no picture or the
    // loader was stopped; decodes later ones rather than wait for the helper.
    const sf::Image* take(std::size_t i) {
        while (!isReady(i) && decodeNext()) {
        }
        std::unique_lock<std::mutex> lock(mutex);
        decoded.wait(lock, [&] { return ready[i]; });
        return pictures[i] ? &*pictures[i] : nullptr;
    }

    // Frees a picture once its texture holds it.
    void release(std::size_t i) { pictures[i].reset(); }

private:
    bool isReady(std::size_t i) {
        std::lock_guard<std::mutex> lock(mutex);
        return ready[i];
    }

    // The files' indices by the size of the picture each would decode.
    static std::vector<std::size_t> largestFirst(const std::vector<AssetKeys>& found) {
        std::vector<std::uintmax_t> sizes(found.size(), 0);
        const std::string base = Resources::assetBaseDirectory();
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (found[i].texture) {
                std::error_code error;
                const std::uintmax_t size = std::filesystem::file_size(
                    base + "texture/" + *found[i].texture + ".png", error);
                sizes[i] = error ? 0 : size;
            }
        }
        std::vector<std::size_t> order(found.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&sizes](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
        return order;
    }

    const std::vector<AssetKeys>& found;
    const std::vector<std::size_t> order;
    std::vector<std::optional<sf::Image>> pictures;
    std::vector<bool> ready;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable decoded;
};

} // namespace

AssetKeys assetKeysFor(std::string relativePath) {
    std::replace(relativePath.begin(), relativePath.end(), '\\', '/');
    AssetKeys keys;
    keys.texture = takeKey(relativePath, "texture/");
    keys.sound = takeKey(relativePath, "audio/");
    return keys;
}

namespace {

namespace fs = std::filesystem;

// The shipped assets are a few dozen files a few folders deep; a walk that
// meets far more has strayed (a link to the root of the file system) and
// stops rather than look through it all.
const int mostEntriesLookedAt = 20000;
const int deepestFolder = 32;

struct Walk {
    // The asset folder itself, links resolved: linked folders are followed
    // only while they stay inside it.
    fs::path root;
    std::set<fs::path> walked;
    std::vector<std::string> files;
    int entriesLookedAt = 0;
    bool stopped = false;
    // One line each: the first folder that could not be read, each link
    // that leads out of the asset folder, and where the walk stopped.
    std::vector<std::string> problems;
    bool unreadableSaid = false;
};

void noteProblem(Walk& walk, const fs::path& directory, const std::error_code& error) {
    if (!walk.unreadableSaid) {
        walk.unreadableSaid = true;
        walk.problems.push_back("cannot read the folder \"" + directory.string() +
                                "\": " + error.message());
    }
}

bool isInside(const fs::path& path, const fs::path& root) {
    auto inside = path.begin();
    for (auto part = root.begin(); part != root.end(); ++part, ++inside) {
        if (inside == path.end() || *inside != *part) {
            return false;
        }
    }
    return true;
}

void walkDirectory(const fs::path& directory, Walk& walk, int depth) {
    std::error_code error;
    // Each real directory once: a link back up the tree ends here.
    const fs::path real = fs::canonical(directory, error);
    if (error) {
        noteProblem(walk, directory, error);
        return;
    }
    if (!isInside(real, walk.root)) {
        walk.problems.push_back("not following \"" + directory.string() + "\": it leads to \"" +
                                real.string() + "\", outside the asset folder");
        return;
    }
    if (depth > deepestFolder) {
        walk.problems.push_back("not looking below \"" + directory.string() +
                                "\": folders nest too deep");
        return;
    }
    if (!walk.walked.insert(real).second) {
        return;
    }
    fs::directory_iterator entries(directory, fs::directory_options::skip_permission_denied, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        if (stopRequested() || walk.stopped) {
            return;
        }
        if (++walk.entriesLookedAt > mostEntriesLookedAt) {
            walk.stopped = true;
            walk.problems.push_back("stopped looking for assets after " +
                                    std::to_string(mostEntriesLookedAt) + " files and folders");
            return;
        }
        // Both follow links, so a linked folder is walked too. Anything else
        // (a pipe, a device) would hang or flood whoever opened it.
        std::error_code typeError;
        const fs::file_status status = entries->status(typeError);
        if (fs::is_directory(status)) {
            walkDirectory(entries->path(), walk, depth + 1);
        } else if (fs::is_regular_file(status)) {
            walk.files.push_back(entries->path().string());
        }
    }
    if (error) {
        noteProblem(walk, directory, error);
    }
}

} // namespace

std::vector<std::string> findAssetFiles(const std::string& base, std::string* problem) {
    Walk walk;
    std::error_code error;
    walk.root = fs::canonical(base, error);
    if (error) {
        noteProblem(walk, base, error);
    } else {
        walkDirectory(base, walk, 0);
    }
    if (problem != nullptr) {
        problem->clear();
        for (const std::string& line : walk.problems) {
            *problem += (problem->empty() ? "" : "\n") + line;
        }
    }
    return std::move(walk.files);
}

int loadAssetDirectory(const std::string& base) {
    std::vector<AssetKeys> found;
    std::string problem;
    const std::vector<std::string> files = findAssetFiles(base, &problem);
    // Said once, so that a missing asset later has its real cause beside it.
    std::istringstream lines(problem);
    for (std::string line; std::getline(lines, line);) {
        std::cerr << "brakmoor: " << line << std::endl;
    }
    for (const std::string& file : files) {
        found.push_back(assetKeysFor(file.substr(base.size())));
    }
    if (stopRequested()) {
        return static_cast<int>(found.size());
    }

    // Decoding the pictures is most of the loading. A helper thread decodes
    // while this one loads the sounds (the first opens the audio device) and
    // then hands the pictures to the store in walk order, so that the first
    // file of a key still wins, decoding what the helper has not reached.
    PictureQueue pictures(found);
    std::thread helper([&pictures] { pictures.decodeAll(); });
    for (const AssetKeys& keys : found) {
        if (keys.sound && !stopRequested()) {
            Resources::loadSoundBuffer(*keys.sound);
        }
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
        const sf::Image* picture = pictures.take(i);
        if (picture && !stopRequested()) {
            Resources::storeTexture(*found[i].texture, *picture);
        }
        pictures.release(i);
    }
    helper.join();
    return static_cast<int>(found.size());
}

void runAssetLoader(const LoaderSteps& steps) {
    loadAssetDirectory(Resources::assetBaseDirectory());
    if (steps.buildAfterFiles) {
        steps.buildAfterFiles();
    }
    {
        std::unique_lock<std::mutex> lock(loader.mutex);
        loader.wake.wait_for(lock, settleTime, [] { return loader.stopRequested; });
    }
    assetsLoaded.store(true, std::memory_order_release);
    if (steps.announce) {
        steps.announce();
    }
}

void startAssetLoader(LoaderSteps steps) {
    if (loader.thread.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(loader.mutex);
        loader.finished = false;
    }
    loader.thread = std::thread([steps = std::move(steps)] {
        runAssetLoader(steps);
        {
            std::lock_guard<std::mutex> lock(loader.mutex);
            loader.finished = true;
        }
        loader.wake.notify_all();
    });
}

bool stopAssetLoader(std::chrono::milliseconds patience) {
    bool finished = false;
    {
        std::unique_lock<std::mutex> lock(loader.mutex);
        loader.stopRequested = true;
        loader.wake.notify_all();
        finished = loader.wake.wait_for(lock, patience, [] { return loader.finished; });
    }
    if (!loader.thread.joinable()) {
        return finished;
    }
    if (finished) {
        loader.thread.join();
        return true;
    }
    loader.thread.detach();
    loader.leftRunning = true;
    return false;
}

void endAtOnceIfLoaderLeftRunning(int status) {
    if (loader.leftRunning) {
        std::cout.flush();
        std::cerr.flush();
        std::_Exit(status);
    }
}
