// Replays: recorded rounds written to a small file, read back, checked
// against their hashes, refused when damaged, and kept to the newest few.
#include "app/BuildInfo.h"
#include "game/Replay.h"
#include "game/ReplayFiles.h"
#include "support/ScriptedInputs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A round played to its end (or 3000 ticks) by scripted inputs, recorded.
ReplayRound recordRound(std::uint32_t match, std::uint32_t index) {
    // The round index picks who plays and the score going in: round 0 seats all four tanks, round
    // 1 leaves the second seat empty and starts with one win for the first seat.
    ReplayRound round;
    round.seed = {match, index};
    round.joined = {true, index % 2 == 0, true, true};
    round.winsBefore = {static_cast<int>(index), 0, 1, 0};
    auto sim = round.start();
    // Inputs are seeded per round, so recordRound(43, 2) draws from 4302 and no two rounds of a
    // match repeat the same keys.
    testsupport::ScriptedInputs inputs(match * 100 + index);
    while (sim->roundState == RoundState::Playing && sim->tick < 3000) {
        const SeatInputs tick = inputs.next();
        sim->step(tick);
        // Recorded after the step, so each input is paired with the state it led to; recorded
        // before, it would be paired with the state of the tick before.
        round.record(tick, *sim);
    }
    // Read only once the loop has ended, since play decides it. A round stopped by the tick limit
    // stores whatever winner the simulation holds then.
    round.winner = sim->winner;
    return round;
}

Replay recordMatch(std::uint32_t match, int rounds) {
    Replay replay;
    // The running build's own version, without which decodeReplay would refuse the replay before
    // any other property could be tested.
    replay.version = gameVersion();
    replay.date = 1'765'000'000 + match;
    replay.match = rounds > 1;
    replay.computer = {false, true, false, false};
    for (int i = 0; i < rounds; ++i) {
        replay.rounds.push_back(recordRound(match, static_cast<std::uint32_t>(i)));
    }
    return replay;
}

// Runs a test in a fresh working directory, as the game runs beside its
// settings.
class ReplayFolder : public ::testing::Test {
protected:
    void SetUp() override {
        previous = fs::current_path();
        // A writable array, because mkdtemp replaces the X's in place and returns that same
        // buffer.
        char pattern[] = "/tmp/brakmoor-replays-XXXXXX";
        root = mkdtemp(pattern);
        fs::current_path(root);
    }
    void TearDown() override {
        // The old directory comes back before the temporary one is removed, so the process never
        // stands in a deleted folder. The error_code overload keeps a failed removal from throwing
        // out of the teardown.
        fs::current_path(previous);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path previous;
    fs::path root;
};

} // namespace

TEST(Replay, ReadsBackWhatWasWrittenAndPlaysAgainToEveryHash) {
    for (const int rounds : {1, 3}) {
        const Replay replay = recordMatch(40 + rounds, rounds);
        const std::string bytes = encodeReplay(replay);
        std::string problem;
        const std::optional<Replay> read = decodeReplay(bytes, problem);
        ASSERT_TRUE(read) << problem;
        // Equal bytes compare every encoded field at once. A field the encoder dropped would pass
        // here, which is why the seats played by the computer are also compared directly below.
        EXPECT_EQ(encodeReplay(*read), bytes);
        ASSERT_EQ(read->rounds.size(), replay.rounds.size());
        EXPECT_EQ(read->rounds.back().inputs.size(), replay.rounds.back().inputs.size());
        EXPECT_EQ(read->computer, replay.computer);

        const ReplayCheck check = verifyReplay(*read);
        EXPECT_TRUE(check.matched) << check.problem;
        // More than three hashes a round on average: a replay of three rounds needs at least ten,
        // so a check that compared next to nothing cannot pass.
        EXPECT_GT(check.hashesChecked, 3 * rounds);
        // Runs of held keys keep a file small: a few bytes a tick at most.
        EXPECT_LT(bytes.size(), static_cast<std::size_t>(check.ticks) * 6);
    }
}

TEST(Replay, AChangedInputIsFoundWhereItParts) {
    Replay replay = recordMatch(7, 1);
    ReplayRound& round = replay.rounds[0];
    // Stops the test before inputs[75] is touched if the recorded round was too short to have it.
    ASSERT_GT(round.inputs.size(), 100u);
    // Every seat turns otherwise in tick 76: a live tank's heading differs.
    for (TankInput& input : round.inputs[75]) {
        // Flipping the bit changes the input whether the key was held or not; setting it could
        // leave some seats as they were.
        input.held ^= 0x01;
    }
    const ReplayCheck check = verifyReplay(replay);
    EXPECT_FALSE(check.matched);
    // The reported tick is where the check notices the difference, here 90, later than the input
    // that caused it.
    EXPECT_EQ(check.problem, "round 1 parts at tick 90");
}

TEST(Replay, ADamagedOrForeignFileIsRefusedWithOneReason) {
    const Replay replay = recordMatch(9, 2);
    const std::string good = encodeReplay(replay);
    Replay otherVersion = replay;
    otherVersion.version = "0.0.1";
    std::string flipped = good;
    // One bit in the middle, with the length unchanged, so only a check of the content can find
    // it.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
    struct Case {
        const char* name;
        std::string bytes;
        std::string reason;
    };
    // The last case is encoded whole with another version string, so it gets past the damage check
    // and is refused for its version alone.
    const Case cases[] = {
        {"empty", "", "not a replay"},
        {"not a replay", "config\n1 0 0\n", "not a replay"},
        {"cut short", good.substr(0, good.size() - 20), "damaged or cut short"},
        {"a byte changed", flipped, "damaged or cut short"},
        {"another version", encodeReplay(otherVersion),
         std::string("recorded by version 0.0.1, this is ") + gameVersion()},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_FALSE(decodeReplay(c.bytes, problem)) << c.name;
        EXPECT_EQ(problem, c.reason) << c.name;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << c.name;
    }
}

// The folder keeps the newest recordings, and kept ones whatever their age.
TEST_F(ReplayFolder, KeepsTheNewestTwentyAndEveryKeptOne) {
    const Replay replay = recordMatch(3, 1);
    ASSERT_TRUE(storeReplay(replay, replayFileName(1'700'000'000, true)));
    // Keeping a replay yields the path it has from then on, and the listing is compared with that
    // path, not with the name it was stored under.
    const std::optional<std::string> kept =
        keepReplay((fs::path(replayFolder) / replayFileName(1'700'000'000, true)).string());
    ASSERT_TRUE(kept);
    // With replaysKept at 20 this stores 25 files a minute apart: 6 to 25 stay and 1 to 5 go,
    // leaving 21 with the kept one. The 25 and 5 written out below depend on that limit.
    for (int i = 1; i <= replaysKept + 5; ++i) {
        ASSERT_TRUE(storeReplay(replay, replayFileName(1'700'000'000 + 60 * i, false)));
    }
    const std::vector<ReplayListing> listed = listReplays();
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(replaysKept + 1));
    EXPECT_EQ(listed.front().path,
              (fs::path(replayFolder) / replayFileName(1'700'000'000 + 60 * 25, false)).string())
        << "newest first";
    EXPECT_EQ(listed.back().path, *kept) << "the kept one stays, oldest of all";
    EXPECT_TRUE(listed.back().kept);
    EXPECT_FALSE(fs::exists(fs::path(replayFolder) / replayFileName(1'700'000'000 + 60 * 5, false)))
        << "the oldest unkept ones are gone";
}

TEST_F(ReplayFolder, VerifyingAFileSaysInOneLineWhetherEveryStateMatched) {
    Replay replay = recordMatch(5, 2);
    ASSERT_TRUE(storeReplay(replay, "good.replay"));
    // Changed before encoding, so the file itself is well formed and only playing it again shows
    // the difference: status 1, not 2. Index 1 is reported as round 2.
    replay.rounds[1].inputs[40][0].held ^= 0x01;
    ASSERT_TRUE(storeReplay(replay, "tampered.replay"));
    // Written directly into the folder, which the storeReplay calls above must have created, as
    // ofstream makes no directories. The temporary stream closes at the end of the statement, so
    // the bytes are on disk before the check reads them.
    std::ofstream("replays/cut.replay", std::ios::binary) << encodeReplay(replay).substr(0, 100);
    struct Case {
        const char* file;
        int status;
        const char* outSays;
        const char* errSays;
    };
    // Status 0 means every state matched, 1 that the replay was read but played differently, 2
    // that it could not be read. A directory is answered like a missing file.
    const Case cases[] = {
        {"replays/good.replay", 0, "every one matched", ""},
        {"replays/tampered.replay", 1, "it parts: round 2 parts at tick", ""},
        {"replays/cut.replay", 2, "", "damaged or cut short"},
        {"replays/missing.replay", 2, "", "no such file"},
        {"replays", 2, "", "no such file"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(verifyReplayFile(c.file, out, err), c.status) << c.file;
        const std::string said = out.str() + err.str();
        EXPECT_NE(out.str().find(c.outSays), std::string::npos) << c.file << ": " << said;
        EXPECT_NE(err.str().find(c.errSays), std::string::npos) << c.file << ": " << said;
        // Counted over both streams together, so a result on one and a stray line on the other
        // would fail.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.file;
    }
}
