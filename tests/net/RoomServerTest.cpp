// A server's rooms over real UDP on the loopback interface, with bots as
// their players: rooms kept apart, who leads a room, machines leaving, and
// the lines the server writes.
#include "net/RoomServer.h"
#include "net/Bots.h"
#include "net/Packets.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace {

const std::string version = "1.0-test";

struct Server {
    Server() : server(RoomServer::open(0, version, log, error)) { EXPECT_TRUE(server) << error; }
    NetAddress room(const std::string& name) const { return {"127.0.0.1", server->port(), name}; }

    std::ostringstream log;
    std::string error;
    std::unique_ptr<RoomServer> server;
};

std::unique_ptr<HeadlessMachine> joinRoom(const NetAddress& room) {
    std::string error;
    std::unique_ptr<OnlineGame> game = OnlineGame::join(room, version, error);
    EXPECT_TRUE(game) << error;
    return std::make_unique<HeadlessMachine>(std::move(game));
}

// A connection that says what it is given once it is connected and then
// only keeps itself connected: it takes nothing in and sends no inputs.
struct Mute {
    Mute(const NetAddress& room, std::vector<std::vector<std::uint8_t>> first)
        : first(std::move(first)) {
        std::string error;
        link = NetLink::connect(room, error);
        EXPECT_TRUE(link) << error;
    }
    void step() {
        for (const NetEvent& event : link->poll()) {
            if (event.kind == NetEvent::Kind::Connected) {
                for (const auto& message : first) {
                    link->send(event.peer, NetChannel::Control, message);
                }
            }
            dropped = dropped || event.kind == NetEvent::Kind::Disconnected;
        }
    }
    std::vector<std::vector<std::uint8_t>> first;
    std::unique_ptr<NetLink> link;
    bool dropped = false;
};

// Steps the server and everything else each frame until `done` holds or a
// real-time limit passes: whether it came to hold.
bool runUntil(Server& server, const std::vector<std::function<void()>>& others,
              const std::function<bool()>& done,
              std::chrono::seconds limit = std::chrono::seconds(60)) {
    // Each limit only ends a hung run, and stays below the test's own.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        server.server->step();
        for (const auto& other : others) {
            other();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
}

bool allOver(const BotCrowd& crowd) {
    for (const auto& bot : crowd.bots) {
        if (!bot->matchOver) {
            return false;
        }
    }
    return !crowd.bots.empty();
}

// Every machine in a room, the server's too, saw the same rounds end the
// same way.
void expectOneMatch(const BotCrowd& crowd, const HeadlessMachine* room, const char* name) {
    SCOPED_TRACE(name);
    ASSERT_NE(room, nullptr);
    ASSERT_FALSE(room->winners.empty());
    for (const auto& bot : crowd.bots) {
        EXPECT_EQ(bot->winners, room->winners);
        EXPECT_EQ(bot->hashes, room->hashes);
        EXPECT_EQ(bot->game->desyncs, 0);
    }
}

} // namespace

// One room's machine floods the server with junk, forged inputs, messages
// of rounds that do not exist and orders only the leader or a host gives, and a connection that
// never says hello floods it too. The other room plays its match as if alone, and both rooms end
// with every machine agreeing with the server.
TEST(RoomServer, OneRoomsFloodDoesNotReachAnother) {
    Server server;
    BotCrowd quiet(server.room("quiet"), 2, 1, version);
    BotCrowd noisy(server.room("noisy"), 2, 1, version);
    quiet.matchTo = 2;
    noisy.matchTo = 2;
    std::string error;
    std::unique_ptr<NetLink> member = NetLink::connect(server.room("noisy"), error);
    std::unique_ptr<NetLink> stranger = NetLink::connect(server.room("noisy"), error);
    ASSERT_TRUE(member && stranger) << error;

    InputMessage forged;
    forged.seats = 0b0011; // the bots' seats
    forged.firstTick = 1;
    forged.ticks.assign(40, {{0x04, true}, {0x04, true}});
    const std::vector<std::vector<std::uint8_t>> junk = {
        std::vector<std::uint8_t>(200, 0x5a),
        encodeOnline(RoundMessage{0, encodeMessage(forged)}),
        encodeOnline(RoundMessage{7, encodeMessage(forged)}),
        encodeOnline(GoMessage{}),
        encodeOnline(LeftMessage{1}),
    };
    long sent = 0;
    bool saidHello = false;
    const auto flood = [&] {
        for (const NetEvent& event : member->poll()) {
            if (event.kind == NetEvent::Kind::Connected && !saidHello) {
                member->send(event.peer, NetChannel::Control,
                             encodeOnline(HelloMessage{onlineProtocol, version, "noisy"}));
                saidHello = true;
            }
        }
        stranger->poll();
        if (!saidHello) {
            return;
        }
        for (int i = 0; i < 100; ++i) {
            member->send(1, NetChannel::Inputs, junk[static_cast<std::size_t>(i) % junk.size()]);
            stranger->send(1, NetChannel::Inputs, junk[0]);
            sent += 2;
        }
        member->flush();
        stranger->flush();
    };
    ASSERT_TRUE(runUntil(
        server, {[&] { quiet.step(); }, [&] { noisy.step(); }, flood},
        [&] { return allOver(quiet) && allOver(noisy); }, std::chrono::seconds(100)));
    expectOneMatch(quiet, server.server->room("quiet"), "quiet");
    expectOneMatch(noisy, server.server->room("noisy"), "noisy");
    EXPECT_GT(sent, 10000);
    EXPECT_GT(server.server->room("noisy")->game->refusedMessages, 1000);
    EXPECT_EQ(server.server->room("quiet")->game->refusedMessages, 0);
    EXPECT_GT(server.server->refusedMessages, 1000) << "the stranger's junk";
    EXPECT_TRUE(quiet.problems.empty() && noisy.problems.empty());
}

// The first machine in a room leads it: only it picks the mode and starts,
// and when it leaves before the start the next one leads. A fifth machine
// is turned away; the server writes a line for each coming and going.
TEST(RoomServer, TheFirstMachineLeadsAndTheServerSaysWhoComesAndGoes) {
    Server server;
    std::vector<std::unique_ptr<HeadlessMachine>> machines;
    std::vector<std::function<void()>> steps;
    for (int i = 0; i < 4; ++i) {
        machines.push_back(joinRoom(server.room("friday")));
        HeadlessMachine* machine = machines.back().get();
        steps.push_back([machine] { machine->step(); });
    }
    const auto lobby = [&] { return server.server->room("friday")->game->lobby; };
    ASSERT_TRUE(runUntil(server, steps, [&] {
        for (const auto& machine : machines) {
            if (machine->game->phase != OnlineGame::Phase::Lobby ||
                machine->game->lobby.present.size() != 5) {
                return false;
            }
        }
        return true;
    }));
    EXPECT_TRUE(machines[0]->game->leads());
    EXPECT_FALSE(machines[1]->game->leads());
    for (int seat = 0; seat < 3; ++seat) {
        machines[static_cast<std::size_t>(seat)]->game->claim(seat, SeatHolder::Computer);
    }
    ASSERT_TRUE(runUntil(server, steps, [&] { return lobby().seatsTaken() == 3; }));
    EXPECT_FALSE(machines[1]->game->start()) << "only the leader starts";
    machines[1]->game->setMode(true, 3);
    machines[0]->game->setMode(true, 4);
    ASSERT_TRUE(runUntil(server, steps, [&] { return lobby().match && lobby().target == 4; }));

    std::unique_ptr<HeadlessMachine> fifth = joinRoom(server.room("friday"));
    steps.push_back([&] { fifth->step(); });
    ASSERT_TRUE(
        runUntil(server, steps, [&] { return fifth->game->phase == OnlineGame::Phase::Ended; }));
    EXPECT_NE(fifth->game->problem.find(describe(Refusal::Full)), std::string::npos)
        << fifth->game->problem;
    steps.pop_back();

    machines[0].reset();
    steps.erase(steps.begin());
    ASSERT_TRUE(runUntil(server, steps, [&] { return machines[1]->game->leads(); }));
    EXPECT_EQ(lobby().seatsTaken(), 2) << "the leaver's seat is free again";
    ASSERT_TRUE(machines[1]->game->start());
    ASSERT_TRUE(runUntil(server, steps,
                         [&] { return machines[3]->game->phase == OnlineGame::Phase::Playing; }));

    machines.clear();
    steps.clear();
    ASSERT_TRUE(runUntil(server, steps, [&] { return server.server->roomCount() == 0; }));
    const std::string log = server.log.str();
    for (const char* line :
         {"room friday opened\n", "room friday: machine 1 joined from 127.0.0.1:",
          "room friday: machine 4 joined from 127.0.0.1:", "room friday: machine 1 left\n",
          "room friday: machine 4 left\n", "room friday closed\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
    }
    EXPECT_EQ(log.find("machine 5"), std::string::npos) << "the fifth was never in:\n" << log;
}

// A machine that leaves mid-match leaves its tank to the server's computer:
// the others and the server play the match to the same end.
TEST(RoomServer, AMachineThatLeavesIsDrivenByTheServer) {
    Server server;
    BotCrowd crowd(server.room("leave"), 3, 1, version);
    crowd.matchTo = 2;
    ASSERT_TRUE(runUntil(server, {[&] { crowd.step(); }}, [&] {
        return crowd.bots.back()->game->phase == OnlineGame::Phase::Playing &&
               crowd.bots.back()->ticksPlayed() > 200;
    }));
    crowd.bots.erase(crowd.bots.begin() + 1);
    ASSERT_TRUE(runUntil(
        server, {[&] { crowd.step(); }}, [&] { return allOver(crowd); },
        std::chrono::seconds(100)));
    expectOneMatch(crowd, server.server->room("leave"), "leave");
    EXPECT_NE(server.log.str().find("room leave: machine 2 left"), std::string::npos);
    for (const auto& bot : crowd.bots) {
        EXPECT_EQ(bot->game->notices.size(), 1u) << "the players hear who left";
    }
}

// A busy server sends to each machine every second tick: the match plays to
// the same end everywhere, on about half the datagrams.
TEST(RoomServer, ABusyServerSendsEverySecondTickAndTheMatchPlaysTheSame) {
    Server server;
    server.server->setSendEvery(2);
    BotCrowd crowd(server.room("busy"), 4, 1, version);
    crowd.matchTo = 2;
    const auto playing = [&] {
        const HeadlessMachine* room = server.server->room("busy");
        return room != nullptr && room->game->phase == OnlineGame::Phase::Playing;
    };
    ASSERT_TRUE(runUntil(server, {[&] { crowd.step(); }}, playing));
    const long sentBefore = server.server->network().datagramsSent();
    long steps = 0;
    ASSERT_TRUE(runUntil(
        server, {[&] { crowd.step(); }, [&] { steps += playing() ? 1 : 0; }},
        [&] { return allOver(crowd); }, std::chrono::seconds(100)));
    expectOneMatch(crowd, server.server->room("busy"), "busy");
    const double perMachineAndStep =
        static_cast<double>(server.server->network().datagramsSent() - sentBefore) /
        static_cast<double>(4 * steps);
    // Every tick it would be one each, and a few more for what must arrive.
    EXPECT_LT(perMachineAndStep, 0.7);
    EXPECT_GT(perMachineAndStep, 0.3);
}

TEST(RoomServer, SendsEverySecondTickWhileBusyAndEveryTickOnceCalm) {
    struct Case {
        double busy;
        int sending;
        int then;
    };
    for (const Case& c : {Case{0.1, 1, 1}, Case{0.5, 1, 1}, Case{0.7, 1, 2}, Case{0.7, 2, 2},
                          Case{0.4, 2, 2}, Case{0.2, 2, 1}}) {
        EXPECT_EQ(sendEveryFor(c.busy, c.sending), c.then)
            << c.busy << " of a core, sending every " << c.sending;
    }
}

// Someone who comes to watch once the match is under way is shown it from
// the round being played: the same rounds, ending the same way, and never a
// seat; the players do not wait for them.
TEST(RoomServer, ALateWatcherSeesTheSameRounds) {
    Server server;
    BotCrowd crowd(server.room("show"), 2, 1, version);
    crowd.matchTo = 3;
    ASSERT_TRUE(runUntil(server, {[&] { crowd.step(); }},
                         [&] { return crowd.bots.front()->winners.size() >= 1; }));
    std::string error;
    auto watcher = std::make_unique<HeadlessMachine>(
        OnlineGame::join(server.room("show"), version, error, JoinAs{true, 0}));
    ASSERT_TRUE(watcher->game) << error;
    ASSERT_TRUE(runUntil(
        server, {[&] { crowd.step(); }, [&] { watcher->step(); }},
        [&] { return allOver(crowd) && watcher->matchOver; }, std::chrono::seconds(100)));
    EXPECT_TRUE(watcher->game->watching);
    EXPECT_GE(watcher->game->firstRound, 1u) << "it came after the first round";
    const HeadlessMachine& room = *server.server->room("show");
    expectOneMatch(crowd, &room, "show");
    const auto from = static_cast<std::ptrdiff_t>(watcher->game->firstRound);
    ASSERT_EQ(watcher->winners.size(), room.winners.size() - static_cast<std::size_t>(from));
    EXPECT_TRUE(
        std::equal(watcher->hashes.begin(), watcher->hashes.end(), room.hashes.begin() + from));
    EXPECT_EQ(watcher->game->desyncs, 0);
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_NE(room.game->plan->lobby.machine[seat], watcher->game->self);
    }
}

// A player whose connection drops comes back with what the server gave it:
// it watches the round under way and takes its tank back from the server's
// computer at the next one; everyone ends the match agreeing.
TEST(RoomServer, APlayerWhoseConnectionDroppedTakesItsTankBack) {
    Server server;
    BotCrowd crowd(server.room("back"), 2, 1, version);
    crowd.matchTo = 3;
    ASSERT_TRUE(runUntil(server, {[&] { crowd.step(); }}, [&] {
        return crowd.bots.back()->game->phase == OnlineGame::Phase::Playing &&
               crowd.bots.back()->ticksPlayed() > 100;
    }));
    const std::uint64_t token = crowd.bots.back()->game->rejoinToken;
    const int machine = crowd.bots.back()->game->self;
    ASSERT_NE(token, 0u);
    crowd.bots.pop_back();
    const HeadlessMachine& room = *server.server->room("back");
    ASSERT_TRUE(runUntil(server, {[&] { crowd.step(); }},
                         [&] { return !room.game->lobby.present[machine]; }));

    std::string error;
    auto stranger = std::make_unique<HeadlessMachine>(
        OnlineGame::join(server.room("back"), version, error, JoinAs{false, token + 1}));
    auto back = std::make_unique<HeadlessMachine>(
        OnlineGame::join(server.room("back"), version, error, JoinAs{false, token}));
    ASSERT_TRUE(back->game && stranger->game) << error;
    ASSERT_TRUE(runUntil(
        server, {[&] { crowd.step(); }, [&] { back->step(); }, [&] { stranger->step(); }}, [&] {
            return stranger->game->phase == OnlineGame::Phase::Ended &&
                   back->game->phase == OnlineGame::Phase::Playing;
        }));
    EXPECT_EQ(back->game->self, machine) << "it has its number again";
    const std::uint32_t cameAt = back->game->firstRound;
    ASSERT_TRUE(runUntil(
        server, {[&] { crowd.step(); }, [&] { back->step(); }},
        [&] { return allOver(crowd) && back->matchOver; }, std::chrono::seconds(100)));
    expectOneMatch(crowd, &room, "back");
    const auto from = static_cast<std::ptrdiff_t>(cameAt);
    ASSERT_EQ(back->hashes.size(), room.hashes.size() - static_cast<std::size_t>(from));
    EXPECT_TRUE(std::equal(back->hashes.begin(), back->hashes.end(), room.hashes.begin() + from));
    ASSERT_GT(room.winners.size(), cameAt + 1) << "a round after it came back";
    EXPECT_EQ(room.game->plan->lobby.machine[1], machine) << "its tank is its own again";
    EXPECT_EQ(room.game->plan->lobby.holder[1], SeatHolder::Computer);
    EXPECT_EQ(server.log.str().find("machine 4"), std::string::npos)
        << "the stranger never got in:\n"
        << server.log.str();
}

// A machine that keeps its connection but never sends an input would hold
// its room up for ever: the server lets it go, the computer drives its
// tank, and the others play the match to its end.
TEST(RoomServer, AMachineThatSendsNoInputsIsLetGo) {
    Server server;
    BotCrowd crowd(server.room("stuck"), 2, 1, version);
    crowd.matchTo = 1;
    // The leading bot starts once the silent machine has its seat too.
    crowd.perRoom = 3;
    // It takes the last seat, so the bots have theirs.
    Mute silent(server.room("stuck"), {encodeOnline(HelloMessage{onlineProtocol, version, "stuck"}),
                                       encodeOnline(ClaimMessage{3, SeatHolder::Person})});
    const auto keepConnected = [&] { silent.step(); };
    ASSERT_TRUE(runUntil(server, {[&] { crowd.step(); }, keepConnected}, [&] {
        const HeadlessMachine* room = server.server->room("stuck");
        return room && room->game->lobby.seatsTaken() == 3;
    }));
    ASSERT_TRUE(runUntil(
        server, {[&] { crowd.step(); }, keepConnected},
        [&] { return silent.dropped && allOver(crowd); }, std::chrono::seconds(100)));
    expectOneMatch(crowd, server.server->room("stuck"), "stuck");
    EXPECT_NE(server.log.str().find("room stuck: machine 3 left"), std::string::npos)
        << server.log.str();
    EXPECT_EQ(server.server->room("stuck")->game->plan->lobby.machine[3], 0)
        << "the server's computer drives the silent machine's tank";
}

// A room reads only what the server hands it: servicing it never takes
// events off the link that every room shares.
TEST(RoomServer, ARoomLeavesTheSharedLinkToTheServer) {
    std::string error;
    std::unique_ptr<NetLink> shared = NetLink::listen(0, 8, error);
    ASSERT_TRUE(shared) << error;
    std::unique_ptr<OnlineGame> room = OnlineGame::serveRoom(*shared, version);
    std::unique_ptr<NetLink> player = NetLink::connect({"127.0.0.1", shared->port(), "r"}, error);
    ASSERT_TRUE(player) << error;
    std::vector<NetEvent> seen;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (seen.empty() && std::chrono::steady_clock::now() < end) {
        player->poll();
        player->flush();
        room->service();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        seen = shared->poll();
    }
    ASSERT_FALSE(seen.empty()) << "the connection reached the server";
    EXPECT_EQ(seen.front().kind, NetEvent::Kind::Connected);
}

// Nobody waits for a watcher: one whose machine keeps its connection but
// takes nothing further in (never acknowledges an input) does not hold the
// players up, who finish their match with the watcher still there.
TEST(RoomServer, AWatcherWhoStopsDoesNotHoldThePlayersUp) {
    Server server;
    BotCrowd crowd(server.room("slow"), 2, 1, version);
    crowd.matchTo = 1;
    Mute watcher(server.room("slow"),
                 {encodeOnline(HelloMessage{onlineProtocol, version, "slow", true, 0})});
    const auto connectedOnly = [&] { watcher.step(); };
    ASSERT_TRUE(
        runUntil(server, {[&] { crowd.step(); }, connectedOnly}, [&] { return allOver(crowd); }));
    expectOneMatch(crowd, server.server->room("slow"), "slow");
    const OnlineLobby& lobby = server.server->room("slow")->game->lobby;
    const auto watching = std::find(lobby.watching.begin(), lobby.watching.end(), true);
    ASSERT_NE(watching, lobby.watching.end());
    EXPECT_TRUE(lobby.present[static_cast<std::size_t>(watching - lobby.watching.begin())])
        << "the watcher is still there";
    EXPECT_FALSE(watcher.dropped);
}
