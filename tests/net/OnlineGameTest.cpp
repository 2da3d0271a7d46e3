// Whole online games between machines in this process over real UDP on the
// loopback interface: joining, the shared join screen, a match played to
// its end, machines leaving, and every way a join is turned away.
#include "net/OnlineGame.h"
#include "support/OnlineMachines.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>

using testsupport::OnlineMachine;

namespace {

// The host and, by default, the joining machines use this same string, so a join is refused over
// the version only where a test passes another one.
const std::string version = "1.0-test";

// Port 0 leaves the choice of a free port to the system, so tests can run side by side; callers
// read the real number back from `port()`.
std::unique_ptr<OnlineGame> hostGame() {
    std::string error;
    std::unique_ptr<OnlineGame> game = OnlineGame::host(0, version, error);
    EXPECT_TRUE(game) << error;
    return game;
}

// A game returned here has only begun to join. Whether the host lets it in shows later, while the
// machine is serviced: the phase leaves Connecting for Lobby, or for Ended with the reason in
// `problem`.
std::unique_ptr<OnlineGame> joinGame(std::uint16_t port, const std::string& as = version) {
    std::string error;
    std::unique_ptr<OnlineGame> game = OnlineGame::join({"127.0.0.1", port, {}}, as, error);
    EXPECT_TRUE(game) << error;
    return game;
}

// Services every machine until `done` holds or a real-time limit (the
// network is real, so is its clock): whether it came to hold.
bool serviceUntil(std::vector<OnlineMachine*> machines, const std::function<bool()>& done,
                  std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock and before any step, so one that already holds
    // returns true without stepping anything, even past the limit. It runs once per pass, which
    // the flood test below uses to send its junk.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        // All machines take turns on this one thread. A machine missing from the list is not
        // stepped at all, and each one listed must still have its game.
        for (OnlineMachine* machine : machines) {
            machine->step();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// False while connecting and also after a refusal, so waiting for this on a machine that was
// turned away runs into the time limit.
bool inLobby(const OnlineMachine& machine) {
    return machine.game->phase == OnlineGame::Phase::Lobby;
}

} // namespace

TEST(OnlineGame, ThreeMachinesPlayAMatchToTheSameEnd) {
    OnlineMachine host{hostGame()};
    OnlineMachine second{joinGame(host.game->port())};
    OnlineMachine third{joinGame(host.game->port())};
    std::vector<OnlineMachine*> all{&host, &second, &third};
    ASSERT_TRUE(serviceUntil(all, [&] { return inLobby(second) && inLobby(third); }));
    // Which guest is number 1 and which is number 2 depends on whose join the host takes first, so
    // only the sum is checked.
    EXPECT_EQ(second.game->self + third.game->self, 1 + 2);

    // Each machine's computer takes a seat; the host's screen and theirs
    // agree on who holds what.
    host.game->claim(0, SeatHolder::Computer);
    second.game->claim(1, SeatHolder::Computer);
    third.game->claim(3, SeatHolder::Computer);
    // The host claimed seat 0 before any machine was stepped. Had this claim won, three seats
    // would still be taken, but `machine[0]` below would hold the third machine's number instead
    // of 0. Nobody claims seat 2, hence the -1 there.
    third.game->claim(0, SeatHolder::Person); // taken already: refused
    host.game->setMode(true, 2);
    ASSERT_TRUE(serviceUntil(all, [&] { return third.game->lobby.seatsTaken() == 3; }));
    for (OnlineMachine* machine : all) {
        EXPECT_EQ(machine->game->lobby.machine,
                  (std::array<int, 4>{0, second.game->self, -1, third.game->self}));
        EXPECT_TRUE(machine->game->lobby.match);
    }
    EXPECT_FALSE(second.game->start()) << "only the host starts";
    ASSERT_TRUE(host.game->start());

    ASSERT_TRUE(serviceUntil(
        all, [&] { return host.matchOver && second.matchOver && third.matchOver; },
        std::chrono::seconds(100)));
    EXPECT_GE(host.winners.size(), 2u);
    for (OnlineMachine* machine : all) {
        // Equal winners alone could hide states that differ, so the hash of the last round is
        // compared too, and no desync may have been counted on the way.
        EXPECT_EQ(machine->winners, host.winners);
        EXPECT_EQ(machine->wins, host.wins);
        EXPECT_EQ(machine->game->desyncs, 0);
        EXPECT_EQ(machine->game->refusedMessages, 0);
        EXPECT_EQ(machine->game->peer()->session().round().hash(),
                  host.game->peer()->session().round().hash());
    }
}

// Two to four machines, Quick Play or a match: every machine sees the same
// rounds end the same way.
TEST(OnlineGame, EveryNumberOfMachinesPlaysQuickPlayAndMatchesAlike) {
    struct Case {
        int machines;
        bool match;
    };
    for (const Case c : {Case{2, false}, Case{4, true}, Case{3, false}}) {
        const std::string name =
            std::to_string(c.machines) + (c.match ? " machines, a match" : " machines, Quick Play");
        // Held by pointer so that each machine keeps its address while the vector grows; `all` and
        // the conditions below refer to the machines by address.
        std::vector<std::unique_ptr<OnlineMachine>> machines;
        machines.push_back(std::make_unique<OnlineMachine>(hostGame()));
        for (int i = 1; i < c.machines; ++i) {
            machines.push_back(
                std::make_unique<OnlineMachine>(joinGame(machines[0]->game->port())));
        }
        std::vector<OnlineMachine*> all;
        for (const auto& machine : machines) {
            all.push_back(machine.get());
        }
        ASSERT_TRUE(serviceUntil(all, [&] {
            return std::all_of(all.begin(), all.end(),
                               [](OnlineMachine* m) { return inLobby(*m); });
        })) << name;
        // Each machine claims the seat with its own number, so no two compete and the seats taken
        // come to exactly the number of machines.
        for (OnlineMachine* machine : all) {
            machine->game->claim(machine->game->self, SeatHolder::Computer);
        }
        machines[0]->game->setMode(c.match, 2);
        ASSERT_TRUE(serviceUntil(all, [&] {
            return machines[0]->game->lobby.seatsTaken() == c.machines;
        })) << name;
        ASSERT_TRUE(machines[0]->game->start()) << name;
        // Quick Play goes on until the players leave: three rounds will do.
        const auto done = [&](const OnlineMachine* m) {
            return c.match ? m->matchOver : m->winners.size() >= 3;
        };
        ASSERT_TRUE(serviceUntil(
            all, [&] { return std::all_of(all.begin(), all.end(), done); },
            std::chrono::seconds(100)))
            << name;
        // In Quick Play the faster machines may be into later rounds by the time the last one
        // finishes its third, so only the first three are compared. A match has a definite end, so
        // there the host's whole list counts.
        const std::size_t rounds = c.match ? machines[0]->winners.size() : 3;
        for (OnlineMachine* machine : all) {
            // This must stop the test when it fails: the comparisons below read `rounds` entries
            // from each list without checking its length.
            ASSERT_GE(machine->winners.size(), rounds) << name;
            EXPECT_TRUE(std::equal(machine->winners.begin(), machine->winners.begin() + rounds,
                                   machines[0]->winners.begin()))
                << name;
            EXPECT_TRUE(std::equal(machine->hashes.begin(), machine->hashes.begin() + rounds,
                                   machines[0]->hashes.begin()))
                << name;
            EXPECT_EQ(machine->game->desyncs, 0) << name;
        }
    }
}

TEST(OnlineGame, AMachineThatLeavesIsHandedToTheComputerAndALeavingHostEndsTheGame) {
    OnlineMachine host{hostGame()};
    OnlineMachine stays{joinGame(host.game->port())};
    OnlineMachine leaves{joinGame(host.game->port())};
    std::vector<OnlineMachine*> all{&host, &stays, &leaves};
    ASSERT_TRUE(serviceUntil(all, [&] { return inLobby(stays) && inLobby(leaves); }));
    host.game->claim(0, SeatHolder::Computer);
    stays.game->claim(1, SeatHolder::Computer);
    leaves.game->claim(2, SeatHolder::Computer);
    ASSERT_TRUE(serviceUntil(all, [&] { return host.game->lobby.seatsTaken() == 3; }));
    ASSERT_TRUE(host.game->start());
    // The departure has to fall in the middle of a round. `round` is null until one has begun, so
    // that is tested before its tick.
    ASSERT_TRUE(
        serviceUntil(all, [&] { return leaves.round != nullptr && leaves.round->tick > 100; }));
    // Destroying the game is how the machine leaves. It must also come off `all` before the next
    // wait, which would otherwise step a machine without a game; it was listed last, so `pop_back`
    // removes the right one.
    leaves.game.reset();
    all.pop_back();
    // Waiting for two results shows that play also carries on into a further round, not just to
    // the end of the one that was interrupted.
    ASSERT_TRUE(serviceUntil(
        all, [&] { return host.winners.size() >= 2 && stays.winners.size() >= 2; },
        std::chrono::seconds(60)));
    EXPECT_EQ(stays.winners[0], host.winners[0]);
    EXPECT_EQ(stays.winners[1], host.winners[1]);
    ASSERT_FALSE(stays.game->notices.empty());
    EXPECT_EQ(stays.game->notices.front(), "Blue left: the computer drives their tank");
    // The seat stays in the game but now belongs to machine 0, the host; an empty seat would read
    // -1.
    EXPECT_EQ(host.game->plan->lobby.machine[2], 0);

    host.game.reset();
    ASSERT_TRUE(
        serviceUntil({&stays}, [&] { return stays.game->phase == OnlineGame::Phase::Ended; }));
    EXPECT_EQ(stays.game->problem, "the host has left the game");
}

TEST(OnlineGame, JoiningIsTurnedAwayWithOneClearReason) {
    OnlineMachine host{hostGame()};
    OnlineMachine other{joinGame(host.game->port(), "0.9")};
    ASSERT_TRUE(serviceUntil({&host, &other},
                             [&] { return other.game->phase == OnlineGame::Phase::Ended; }));
    EXPECT_EQ(other.game->problem, "could not join: the host plays another version of the game");

    // Four machines fill a game; a fifth is told so.
    std::vector<OnlineMachine> guests;
    // The host takes one of the four places, so three of these guests get in and one does not. The
    // machine refused for its version above uses up no place, or two would be turned away here.
    for (int i = 0; i < 4; ++i) {
        guests.emplace_back(joinGame(host.game->port()));
    }
    std::vector<OnlineMachine*> all{&host};
    // Pointers are taken only after the last guest is added, since growing the vector may move its
    // elements.
    for (OnlineMachine& guest : guests) {
        all.push_back(&guest);
    }
    ASSERT_TRUE(serviceUntil(all, [&] {
        int settled = 0;
        for (const OnlineMachine& guest : guests) {
            // Settled means either let in or turned away. Which guest loses out depends on the
            // order of arrival, so the refused ones are counted rather than one being picked by
            // index.
            settled += guest.game->phase != OnlineGame::Phase::Connecting ? 1 : 0;
        }
        return settled == 4;
    }));
    int full = 0;
    for (const OnlineMachine& guest : guests) {
        if (guest.game->phase == OnlineGame::Phase::Ended) {
            ++full;
            EXPECT_EQ(guest.game->problem, "could not join: the game is full");
        }
    }
    EXPECT_EQ(full, 1);

    // Once the host has started, nobody joins.
    host.game->claim(0, SeatHolder::Computer);
    host.game->claim(1, SeatHolder::Person);
    ASSERT_TRUE(host.game->start());
    // The three guests were let in before the start, so the game is full as well as started; the
    // message checked below shows which of the two reasons a latecomer is given.
    OnlineMachine late{joinGame(host.game->port())};
    ASSERT_TRUE(
        serviceUntil({&host, &late}, [&] { return late.game->phase == OnlineGame::Phase::Ended; }));
    EXPECT_EQ(late.game->problem, "could not join: the game has already started");
}

TEST(OnlineGame, AnAddressWhereNobodyAnswersEndsWithinTenSeconds) {
    // A port nobody listens on: take one and let it go.
    std::uint16_t port = 0;
    {
        // The port number is copied out before the block ends, because leaving the block destroys
        // the host and frees the port.
        std::unique_ptr<OnlineGame> gone = hostGame();
        port = gone->port();
    }
    OnlineMachine lonely{joinGame(port)};
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(serviceUntil(
        {&lonely}, [&] { return lonely.game->phase == OnlineGame::Phase::Ended; },
        std::chrono::seconds(10)));
    // `serviceUntil` tests its condition before its limit, so it can still return true when the
    // last pass ended just after ten seconds. This check catches that case.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(lonely.game->problem, "nobody answered at 127.0.0.1:" + std::to_string(port));
}

// A connection that never says who it is and floods the host with junk is
// counted and ignored: the machines in the game play on to the same end.
TEST(OnlineGame, AFloodFromAStrangerDoesNotStallTheHost) {
    OnlineMachine host{hostGame()};
    OnlineMachine guest{joinGame(host.game->port())};
    ASSERT_TRUE(serviceUntil({&host, &guest}, [&] { return inLobby(guest); }));
    std::string error;
    // A bare link without an `OnlineGame` on top: it connects, but nothing here ever sends the
    // host a request to join.
    std::unique_ptr<NetLink> stranger =
        NetLink::connect({"127.0.0.1", host.game->port(), {}}, error);
    ASSERT_TRUE(stranger) << error;
    host.game->claim(0, SeatHolder::Computer);
    guest.game->claim(1, SeatHolder::Computer);
    host.game->setMode(true, 1);
    ASSERT_TRUE(serviceUntil({&host, &guest}, [&] { return host.game->lobby.seatsTaken() == 2; }));
    ASSERT_TRUE(host.game->start());
    const std::vector<std::uint8_t> junk(200, 0x5a);
    long sent = 0;
    const auto flood = [&] {
        // The events themselves do not matter, but the link has to be polled for its connection to
        // come up and its traffic to move.
        for (const NetEvent& event : stranger->poll()) {
            (void)event;
        }
        for (int i = 0; i < 200; ++i) {
            stranger->send(1, NetChannel::Inputs, junk);
            ++sent;
        }
    };
    ASSERT_TRUE(serviceUntil(
        {&host, &guest},
        [&] {
            // The flood is part of the wait's condition, so 200 more messages are sent before
            // every pass over the machines, for as long as the match lasts.
            flood();
            return host.matchOver && guest.matchOver;
        },
        std::chrono::seconds(100)));
    EXPECT_EQ(guest.winners, host.winners);
    // `sent` counts calls to `send`, not deliveries. At 200 a pass, exceeding 10000 takes at least
    // 51 passes. The bound on refused messages is much lower because not all of the junk need
    // reach the host.
    EXPECT_GT(sent, 10000);
    EXPECT_GT(host.game->refusedMessages, 1000);
    // The guest must see none of the junk: the host keeps it to itself.
    EXPECT_EQ(guest.game->refusedMessages, 0);
}
