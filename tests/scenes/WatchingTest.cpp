// A game that comes to watch a round already under way: its round scene
// catches up with the players at once and then keeps pace with them.
#include "app/BuildInfo.h"
#include "net/Bots.h"
#include "net/RoomServer.h"
#include "scenes/GameScene.h"

#include "support/FrontEndTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace {

class Watching : public SceneFlowTest {};

} // namespace

TEST_F(Watching, ALateWatchersRoundCatchesUpWithThePlayers) {
    std::ostringstream log;
    std::string error;
    // Port 0 lets the system pick a free port, which is read back below for the room's address.
    std::unique_ptr<RoomServer> server = RoomServer::open(0, gameVersion(), log, error);
    ASSERT_TRUE(server) << error;
    const NetAddress room{"127.0.0.1", server->port(), "show"};
    BotCrowd crowd(room, 2, 1, gameVersion());
    // Server and bots are stepped by hand on this thread, so each loop that waits for them has to
    // call this.
    const auto frame = [&] {
        server->step();
        crowd.step();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    };
    // One deadline serves both waiting loops, so a stalled connection ends in a failed assertion
    // and not in an endless loop.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto playersAt = [&] {
        const HeadlessMachine& bot = *crowd.bots.front();
        // Before the bot has a round this reads as tick 0, which keeps the first loop waiting.
        return bot.round != nullptr ? bot.round->tick : 0u;
    };
    while (playersAt() < 200 && std::chrono::steady_clock::now() < end) {
        frame();
    }
    ASSERT_GE(playersAt(), 200u) << "the players' round is under way";

    std::shared_ptr<OnlineGame> watcher =
        OnlineGame::join(room, gameVersion(), error, JoinAs{true, 0});
    ASSERT_TRUE(watcher) << error;
    while (watcher->phase != OnlineGame::Phase::Playing && std::chrono::steady_clock::now() < end) {
        watcher->service();
        frame();
    }
    ASSERT_EQ(watcher->phase, OnlineGame::Phase::Playing);
    GameScene scene(watcher, watcher->firstRound, watcher->firstWins);
    // At one tick per update, a scene starting from tick 0 would show only 30 after this loop,
    // while the players were past 200 before it joined.
    for (int i = 0; i < 30; ++i) {
        scene.update();
        frame();
    }
    const std::uint32_t shown = watcher->peer()->session().tick();
    // The ticks are unsigned, so the margin is added and nothing is subtracted that could wrap if
    // the watcher were ahead. With the players at 240, 211 passes and 210 fails.
    EXPECT_GT(shown + 30, playersAt())
        << "it shows " << shown << ", the players are at " << playersAt();
    EXPECT_EQ(watcher->desyncs, 0);
}
