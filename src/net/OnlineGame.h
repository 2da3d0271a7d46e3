#pragma once

#include "game/RoundSimulation.h"
#include "net/NetLink.h"
#include "net/NetPeer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What a seat on the shared join screen holds.
enum class SeatHolder : std::uint8_t { Empty = 0, Person = 1, Computer = 2 };

// The shared join screen, as the host keeps it and sends it to everyone.
struct OnlineLobby {
    // By seat: what holds it, and which machine (0 is the host).
    std::array<SeatHolder, 4> holder{};
    std::array<int, 4> machine{-1, -1, -1, -1};
    // Quick Play, or a match to `target` round wins.
    bool match = false;
    int target = 5;
    // Machines in the game, by number; a machine that left is gone.
    std::vector<bool> present{true};

    int seatsTaken() const;
};

// What every machine plays once the host starts: the same for all of them.
struct OnlinePlan {
    std::uint32_t matchSeed = 1;
    OnlineLobby lobby;
    DropPace pace;
};

// One machine's part in an online game, from joining to the end: the link
// to the host (or, on the host, to everyone), the shared join screen, and
// each round's peer. Serviced once a frame by the scene on screen, which
// hands it over to the next.
class OnlineGame {
public:
    enum class Phase { Connecting, Lobby, Playing, Ended };

    // Hosts a game on `port`; null, and why in `error`, when the port cannot
    // be had.
    static std::unique_ptr<OnlineGame> host(std::uint16_t port, std::string& error);
    // Joins the game at `address`; it answers (Lobby) or refuses (Ended,
    // with `problem` set) within a few seconds.
    static std::unique_ptr<OnlineGame> join(const NetAddress& address, std::string& error);
    ~OnlineGame();

    // Reads what arrived and sends what is due. Call once a frame.
    void service();

    Phase phase = Phase::Connecting;
    bool isHost() const { return self == NetPeer::host; }
    // This machine's number: 0 for the host, from 1 for the others once
    // welcomed.
    int self = -1;
    OnlineLobby lobby;
    // Why the game ended for this machine (refused, the host left, nobody
    // answered), for the screen and one line on stderr.
    std::string problem;
    // Things everyone should read, such as who left; the scene takes them.
    std::vector<std::string> notices;

    // This machine's players take a free seat (Person or Computer), or give
    // back one of theirs (Empty). The host applies it and tells everyone;
    // another machine asks the host.
    void claim(int seat, SeatHolder holder);
    // The host only: Quick Play or a match and its length.
    void setMode(bool match, int target);
    // The host only, with two or more seats taken: everyone starts.
    bool start();
    // Set on every machine once the host has started.
    std::optional<OnlinePlan> plan;

    // Round `index` of the plan begins: from now on tick() plays it, and
    // this is the round to show. The previous round and its peer stay to
    // answer late packets until this one is under way.
    RoundSimulation& beginRound(std::uint32_t index);
    // One tick of the current round with this machine's seats' inputs.
    AdvanceResult tick(const SeatInputs& local);
    const NetPeer* peer() const { return current.peer.get(); }
    // Seats whose machine has left, now this host's to give to the computer.
    std::vector<int> takeSeatsToDrive();

    // Figures for tests and the benchmark.
    long desyncs = 0;
    long refusedMessages = 0;
    int roundTripMs() const;

private:
    explicit OnlineGame(std::unique_ptr<NetLink> link);

    void handle(const NetEvent& event);
    void handleControl(int peer, const std::uint8_t* data, std::size_t size);
    void handleRound(int peer, const std::uint8_t* data, std::size_t size);
    void machineLeft(int machine);
    void sendLobby();
    void sendToAll(NetChannel channel, const std::vector<std::uint8_t>& bytes);
    void sendRoundPackets();
    int machineOf(int peer) const;
    int peerOf(int machine) const;
    void end(std::string why);

    std::unique_ptr<NetLink> link;
    // The host: connection by machine number (0 unused); the others: the
    // host's connection.
    std::vector<int> peers;
    // A round and the peer that plays it.
    struct Played {
        std::uint32_t index = 0;
        std::unique_ptr<RoundSimulation> round;
        std::unique_ptr<NetPeer> peer;
    };
    Played current;
    Played previous;
    std::vector<int> seatsToDrive;
};
