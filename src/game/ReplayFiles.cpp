/*
 * Keeps replays as files in one folder: names them, stores them, thins out old ones, and loads,
 * lists and verifies them. File names start with a time stamp, so replayFiles() gets the order of
 * age from the names alone, and both the thinning in storeReplay and the order of listReplays rest
 * on that. A prefix on the name marks a kept replay and exempts it from thinning. Listing and
 * verifying both go through loadReplay, which refuses what cannot be read or decoded.
 */
#include "game/ReplayFiles.h"

#include "assets/Files.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A replay of a long match is well under this; anything larger is not ours.
constexpr std::size_t largestReplay = 16u << 20;
const char* const extension = ".replay";
const char* const keptPrefix = "kept-";

bool isReplayName(const fs::path& path) {
    return path.extension() == extension;
}

// rfind from position 0 can match only at the very start, so the prefix further along in a name
// does not count.
bool isKept(const fs::path& path) {
    return path.filename().string().rfind(keptPrefix, 0) == 0;
}

// The replay files in the folder, oldest first by name (names sort by date).
std::vector<fs::path> replayFiles() {
    std::vector<fs::path> files;
    // An error, such as a folder that does not exist yet, ends the walk without throwing, and
    // whatever was found so far is returned.
    std::error_code error;
    for (fs::directory_iterator it(replayFolder, error), end; !error && it != end;
         it.increment(error)) {
        if (isReplayName(it->path()) && isRegularFile(it->path().string())) {
            files.push_back(it->path());
        }
    }
    // Kept ones sort by the date after their prefix.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        // Cuts the prefix for the comparison, so keeping a replay does not move it in the order.
        const auto dated = [](const fs::path& p) {
            std::string name = p.filename().string();
            return isKept(p) ? name.substr(std::char_traits<char>::length(keptPrefix)) : name;
        };
        return dated(a) < dated(b);
    });
    return files;
}

} // namespace

std::string replayFileName(std::int64_t date, bool match) {
    const std::time_t time = static_cast<std::time_t>(date);
    // UTC, because local time can jump back when clocks change and a newer replay would then sort
    // before an older one.
    std::tm parts{};
#ifdef _WIN32
    gmtime_s(&parts, &time);
#else
    gmtime_r(&time, &parts);
#endif
    char stamp[32];
    // Fifteen characters, from year down to second and padded with zeros, so that text order is
    // time order.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    return std::string(stamp) + (match ? "-match" : "-round") + extension;
}

bool storeReplay(const Replay& replay, const std::string& name) {
    std::error_code error;
    // The error is not looked at here: without the folder the write below fails and reports it.
    fs::create_directories(replayFolder, error);
    const std::string path = (fs::path(replayFolder) / name).string();
    std::string failure;
    if (!replaceFileContents(path, encodeReplay(replay), failure)) {
        std::cerr << "brakmoor: could not save the replay \"" << path << "\": " << failure
                  << std::endl;
        return false;
    }
    // Listed after the write, so the new replay counts towards the limit. Kept ones are taken out
    // first and use up no places.
    std::vector<fs::path> recorded = replayFiles();
    recorded.erase(std::remove_if(recorded.begin(), recorded.end(), isKept), recorded.end());
    // With 23 recorded files and a limit of 20, the three oldest go. The limit is added on the
    // left because size() - replaysKept would wrap around when there are fewer files. A failed
    // removal does not change the result, as the new replay is already stored.
    for (std::size_t i = 0; i + replaysKept < recorded.size(); ++i) {
        fs::remove(recorded[i], error);
    }
    return true;
}

std::optional<Replay> loadReplay(const std::string& path, std::string& problem) {
    if (!isRegularFile(path)) {
        problem = "no such file";
        return std::nullopt;
    }
    // Asks for one byte past the limit, so that a file too large can be told from one of exactly
    // the largest size.
    const std::optional<std::string> bytes = readRegularFile(path, largestReplay + 1);
    if (!bytes) {
        problem = "cannot be read";
        return std::nullopt;
    }
    if (bytes->size() > largestReplay) {
        problem = "too large to be a replay";
        return std::nullopt;
    }
    return decodeReplay(*bytes, problem);
}

// A replay from another version also ends with status 2, since loadReplay refuses it before a tick
// is played.
int verifyReplayFile(const std::string& path, std::ostream& out, std::ostream& err) {
    std::string problem;
    const std::optional<Replay> replay = loadReplay(path, problem);
    if (!replay) {
        err << "brakmoor: cannot verify the replay \"" << path << "\": " << problem << std::endl;
        return 2;
    }
    const ReplayCheck check = verifyReplay(*replay);
    out << "brakmoor: replay \"" << path << "\": " << replay->rounds.size() << " rounds, "
        << check.ticks << " ticks, " << check.hashesChecked << " states checked: "
        << (check.matched ? "every one matched" : "it parts: " + check.problem) << std::endl;
    return check.matched ? 0 : 1;
}

// A path already marked is returned unchanged and nothing is renamed, so a second call adds no
// second prefix.
std::optional<std::string> keepReplay(const std::string& path) {
    const fs::path from(path);
    if (isKept(from)) {
        return path;
    }
    const fs::path to = from.parent_path() / (keptPrefix + from.filename().string());
    std::error_code error;
    fs::rename(from, to, error);
    if (error) {
        std::cerr << "brakmoor: could not keep the replay \"" << path << "\": " << error.message()
                  << std::endl;
        return std::nullopt;
    }
    return to.string();
}

// Decodes every file in full. Those that fail, including replays of another version, are left out
// without a message, though storeReplay still counts them towards its limit.
std::vector<ReplayListing> listReplays() {
    std::vector<ReplayListing> listed;
    const std::vector<fs::path> files = replayFiles();
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        std::string problem;
        if (std::optional<Replay> replay = loadReplay(it->string(), problem)) {
            listed.push_back({it->string(), isKept(*it), std::move(*replay)});
        }
    }
    return listed;
}
