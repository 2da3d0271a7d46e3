/*
 * Drives many windowless players from one loop, all stepped in turn on one thread. The constructor
 * joins them to their rooms, and step() gives each a frame: in the lobby it first sees to a seat
 * or the start, then the machine plays. Failures gather in `problems`, which runBots prints as
 * they appear and which also decides the exit status.
 */
#include "net/Bots.h"

#include "app/BuildInfo.h"
#include "net/StopSignal.h"

#include <chrono>
#include <thread>

namespace {

constexpr auto frameLength = std::chrono::microseconds(16667);
// A claim the host has not granted by then (another bot took the seat)
// is made again for a seat still free.
constexpr long claimAgainFrames = 30;

} // namespace

BotCrowd::BotCrowd(const NetAddress& server, int perRoom, int rooms, const std::string& version)
    : perRoom(perRoom) {
    for (int room = 0; room < rooms; ++room) {
        NetAddress address = server;
        if (room > 0) {
            address.room += "-" + std::to_string(room + 1);
        }
        for (int bot = 0; bot < perRoom; ++bot) {
            std::string error;
            std::unique_ptr<OnlineGame> game = OnlineGame::join(address, version, error);
            if (!game) {
                problems.push_back("cannot join " + toString(address) + ": " + error);
                continue;
            }
            bots.push_back(std::make_unique<HeadlessMachine>(std::move(game)));
            // Grows together with `bots`, so one index serves both; a failed join adds to neither.
            // Starting at -30 lets the first claim through at once: in frame 1 the difference is
            // 31.
            lastClaim.push_back(-claimAgainFrames);
        }
    }
}

// Does at most one thing a frame: set the mode, start the game or claim a seat. The result is
// looked for in the lobby on later frames.
void BotCrowd::takeASeat(HeadlessMachine& bot, std::size_t which) {
    OnlineGame& game = *bot.game;
    const OnlineLobby& lobby = game.lobby;
    for (int seat = 0; seat < 4; ++seat) {
        if (lobby.machine[seat] == game.self) {
            // While the lobby does not yet show the wanted match, only the mode is asked for. The
            // start therefore waits until the lobby has the right target.
            if (game.leads() && matchTo > 0 && (!lobby.match || lobby.target != matchTo)) {
                game.setMode(true, matchTo);
            } else if (game.leads() && lobby.seatsTaken() >= perRoom) {
                game.start();
            }
            return;
        }
    }
    // After a claim in frame 1, the next one can go out in frame 31 at the earliest.
    if (frame - lastClaim[which] < claimAgainFrames) {
        return;
    }
    for (int seat = 0; seat < 4; ++seat) {
        if (lobby.holder[seat] == SeatHolder::Empty) {
            game.claim(seat, SeatHolder::Computer);
            lastClaim[which] = frame;
            return;
        }
    }
}

void BotCrowd::step() {
    ++frame;
    for (std::size_t which = 0; which < bots.size(); ++which) {
        HeadlessMachine& bot = *bots[which];
        if (bot.game->phase == OnlineGame::Phase::Lobby) {
            takeASeat(bot, which);
        }
        // Noted before the step so that only the change to Ended records a problem. A bot that
        // stays ended adds nothing more.
        const bool ended = bot.game->phase == OnlineGame::Phase::Ended;
        bot.step();
        if (!ended && bot.game->phase == OnlineGame::Phase::Ended) {
            problems.push_back(bot.game->problem);
        }
    }
}

int runBots(const std::string& text, int perRoom, int rooms, int seconds, std::ostream& out,
            std::ostream& err) {
    const std::optional<NetAddress> address = parseNetAddress(text);
    if (!address || address->room.empty()) {
        err << "brakmoor: --bot needs a server's address and room, HOST[:PORT]/ROOM" << std::endl;
        return 2;
    }
    stopOnSignals();
    BotCrowd crowd(*address, perRoom, rooms, gameVersion());
    const auto started = std::chrono::steady_clock::now();
    const auto end = started + std::chrono::seconds(seconds);
    auto next = started;
    std::size_t reported = 0;
    while (!stopAsked() && (seconds == 0 || std::chrono::steady_clock::now() < end)) {
        crowd.step();
        // `reported` lives outside the loop, so each problem is printed once. The first pass also
        // prints the joins that failed in the constructor.
        for (; reported < crowd.problems.size(); ++reported) {
            err << "brakmoor: bot: " << crowd.problems[reported] << std::endl;
        }
        next += frameLength;
        const auto now = std::chrono::steady_clock::now();
        // Behind (a busy machine): go on from now, as a game's frames do.
        next = std::max(next, now - frameLength);
        std::this_thread::sleep_until(next);
    }
    long rounds = 0;
    long ticks = 0;
    long stalls = 0;
    long desyncs = 0;
    int playing = 0;
    for (const auto& bot : crowd.bots) {
        rounds += static_cast<long>(bot->winners.size());
        const OnlineGame::Figures figures = bot->game->figures();
        ticks += figures.ticks;
        stalls += figures.stalls;
        desyncs += bot->game->desyncs;
        playing += bot->game->phase == OnlineGame::Phase::Playing ? 1 : 0;
    }
    out << "bots " << crowd.bots.size() << ", playing " << playing << ", rounds " << rounds
        << ", ticks " << ticks << ", stalls " << stalls << ", desyncs " << desyncs << std::endl;
    // Success needs an empty problem list and every joined bot still in the Playing phase when
    // time runs out.
    return crowd.problems.empty() && playing == static_cast<int>(crowd.bots.size()) ? 0 : 1;
}
