#pragma once

#include "game/Replay.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// Replays are files in "replays" beside the settings: the last replaysKept
// recorded, and every kept one (its name starts with "kept-") until the
// player deletes it.
inline constexpr const char* replayFolder = "replays";
constexpr int replaysKept = 20;

// A name for a replay recorded at `date` (seconds since 1970, UTC): sorts
// by date, and says what it holds.
std::string replayFileName(std::int64_t date, bool match);

// Writes `replay` as `name` in the folder, then drops the oldest replays
// not kept beyond replaysKept. On failure says why on stderr, in one line,
// and returns false; the game goes on.
bool storeReplay(const Replay& replay, const std::string& name);

// Reads a replay from `path`, or says in `problem` why it cannot be used.
std::optional<Replay> loadReplay(const std::string& path, std::string& problem);

// Plays the replay at `path` again and says on `out`, in one line, whether
// every recorded state matched (status 0) or where it parted (1); a file
// that cannot be used is refused with one line on `err` (status 2).
int verifyReplayFile(const std::string& path, std::ostream& out, std::ostream& err);

// Marks the replay at `path` (in the folder) as kept; returns its new path.
std::optional<std::string> keepReplay(const std::string& path);

// A replay being recorded, and the name it is stored under.
struct ReplayRecording {
    Replay replay;
    std::string fileName;
};

// The readable replays in the folder, newest first.
struct ReplayListing {
    std::string path;
    bool kept = false;
    Replay replay;
};
std::vector<ReplayListing> listReplays();
