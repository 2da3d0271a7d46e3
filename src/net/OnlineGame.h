#pragma once

#include "game/RoundSimulation.h"
#include "net/NetLink.h"
#include "net/NetPeer.h"
#include "net/OnlineMessages.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PortMapping;

// How a machine joins an online game: to play, to watch, or back after its
// connection dropped, with what the host gave it then.
struct JoinAs {
    bool watch = false;
    std::uint64_t rejoin = 0;
};

// One machine's part in an online game, from joining to the end: the link
// to the host (or, on the host, to everyone), the shared join screen, and
// each round's peer. Serviced once a frame by the scene on screen, which
// hands it over to the next.
class OnlineGame {
public:
    enum class Phase { Connecting, Lobby, Playing, Ended };

    // Hosts a game on `port` for machines of the same `version`; null, and
    // why in `error`, when the port cannot be had.
    static std::unique_ptr<OnlineGame> host(std::uint16_t port, const std::string& version,
                                            std::string& error);
    // Joins the game at `address`; it answers (Lobby, or Playing for one
    // who watches or comes back) or refuses (Ended, with `problem` set)
    // within a few seconds.
    static std::unique_ptr<OnlineGame> join(const NetAddress& address, const std::string& version,
                                            std::string& error, JoinAs as = {});
    // A room of a server: it hosts, holding no seat, over the server's
    // `link`, which all its rooms share; the server hands it the events of
    // its machines (handle()) and has it send what is due (sendDue()).
    static std::unique_ptr<OnlineGame> serveRoom(NetLink& link, const std::string& version);
    OnlineGame(std::unique_ptr<NetLink> link, std::string version);
    OnlineGame(NetLink& shared, std::string version);
    ~OnlineGame();
    // The port the host listens on.
    std::uint16_t port() const;

    // Reads what arrived (on its own link) and sends what is due. Call once
    // a frame.
    void service();
    // On a shared link: something that came for this game, and sending
    // what is due (the link's owner flushes).
    void handle(const NetEvent& event);
    void sendDue();

    Phase phase = Phase::Connecting;
    bool isHost() const { return self == NetPeer::host; }
    // A server's room: the host, with no players of its own.
    bool serving = false;
    // Plays only ticks whose every input is known, never predicting, so
    // its rounds keep no states to go back to: how a server's room plays.
    bool onlyKnownTicks = false;
    // Ticks between the packets sent to each machine while a round is
    // played: more than 1 on a server too busy to send every tick (each
    // packet then carries every tick since the last).
    int sendEvery = 1;
    // This machine only watches: it holds no seat, and is shown each round
    // as its inputs become known, a little behind the players.
    bool watching = false;
    // What this machine says to come back should its connection drop.
    std::uint64_t rejoinToken = 0;
    // The round the game was at when this machine came (0 unless it came
    // while the game was under way) and the match's wins before it.
    std::uint32_t firstRound = 0;
    std::array<int, 4> firstWins{};
    // This machine picks the mode and starts: the host, or in a server's
    // room the first machine still there.
    bool leads() const { return self >= 0 && lobby.leader == self; }
    // The room asked for on a server ("" for a game a machine hosts).
    const std::string& roomName() const { return room; }
    // Where this machine joined, to join again.
    const NetAddress& joinedAt() const { return address; }
    // This machine played and lost its connection: it may come back.
    bool mayComeBack() const;
    // Machines with players in the game now.
    int machinesPresent() const;
    // This machine's number: 0 for the host, from 1 for the others once
    // welcomed.
    int self = -1;
    OnlineLobby lobby;
    // Why the game ended for this machine (refused, the host left, nobody
    // answered), for the screen and one line on stderr.
    std::string problem;
    // A game hosted from the game itself asks the router to forward its
    // port for as long as it lasts.
    std::unique_ptr<PortMapping> portMapping;
    // Things everyone should read, such as who left; the scene takes them.
    std::vector<std::string> notices;

    // This machine's players take a free seat (Person or Computer), or give
    // back one of theirs (Empty). The host applies it and tells everyone;
    // another machine asks the host.
    void claim(int seat, SeatHolder holder);
    // The leader only: Quick Play or a match and its length.
    void setMode(bool match, int target);
    // The leader only, with two or more seats taken: everyone starts (in a
    // server's room, once the server has heard it).
    bool start();
    // Set on every machine once the host has started.
    std::optional<OnlinePlan> plan;

    // Round `index` of the plan begins: from now on tick() plays it, and
    // this is the round to show. The previous round and its peer stay to
    // answer late packets until this one is under way. Asked again before
    // the round has been played, it gives the same round.
    // `wins` are the match's round wins so far, part of the round's state.
    RoundSimulation& beginRound(std::uint32_t index, const std::array<int, 4>& wins = {});
    // One tick of the current round with this machine's seats' inputs.
    AdvanceResult tick(const SeatInputs& local);
    // This machine holds no seat in the current round: it watches.
    bool seatless() const;
    // A frame of a machine that holds no seat: plays the ticks whose inputs
    // are all known, one a frame while it keeps up, and at once up to a few
    // ticks behind the last one known when it has fallen further behind
    // (it came late, or its link stalled).
    AdvanceResult watch();
    const NetPeer* peer() const { return current.peer.get(); }
    // Seats whose machine has left, now this host's to give to the computer.
    std::vector<int> takeSeatsToDrive();

    // The host: when no tick of the round has been confirmed for this many
    // frames, the machines furthest behind are let go, so that a machine
    // that keeps its connection but sends no inputs cannot stop a game.
    long stuckLimitFrames = 10 * 60;

    // Figures for tests and the benchmark.
    long desyncs = 0;
    long refusedMessages = 0;
    // What the rounds played so far did, for the line the game writes on
    // stderr when it ends: the figures of a real game on a real network.
    struct Figures {
        int inputDelay = 0;
        long ticks = 0;
        long rollbacks = 0;
        long stalls = 0;
        std::array<long, predictionWindow + 2> rollbackLengths{};
    };
    Figures figures() const;
    std::string figuresLine() const;
    long staleMessages = 0;
    const NetLink& network() const { return *link; }
    long bytesSent() const { return link->bytesSent(); }
    // The connection of machine `machine` on the host (0: none).
    int connectionOf(int machine) const;
    // The longest round trip to another machine now.
    int roundTripMs() const;

private:
    void handleMessage(int peer, const std::vector<std::uint8_t>& bytes);
    void handleRound(int machine, const RoundRead& message);
    // The host: a machine asks to join.
    void welcome(int peer, const HelloMessage& hello);
    void refuse(int peer, Refusal why);
    void applyMode(bool match, int target);
    // The host: a machine joins to play or watch; its number.
    int admit(int peer, bool watch);
    // The host: a machine comes back with what it was given.
    void readmit(int peer, std::uint64_t token);
    // The host: the plan, and where the game is, for one who comes late.
    void sendStartTo(int peer);
    // Machines that came back take their seats from round `index` on.
    void seatReturning(std::uint32_t index);
    bool startPlay();
    void applyClaim(int machine, int seat, SeatHolder holder);
    void machineLeft(int machine);
    // Everyone: `machine` has left, its seats are the host's computer's.
    void noteLeaving(int machine);
    void sendLobby();
    void sendToAll(NetChannel channel, const std::vector<std::uint8_t>& bytes);
    // The host: lets go of machines that hold the round up.
    void letGoOfStuckMachines();
    void sendRoundPackets();
    int machineOf(int peer) const;
    void end(std::string why);

    // Calls of sendRoundPackets(), to share the machines out over the ticks
    // when not every one is sent to each tick.
    long sendRounds = 0;
    // The link this game owns, or none on a server; `link` is the one used.
    std::unique_ptr<NetLink> ownLink;
    NetLink* link;
    std::string version;
    // The room asked for when joining a server, and how.
    NetAddress address;
    std::string room;
    JoinAs joinAs;
    // The host: what each machine says to come back (by number), and the
    // seats machines held before they left.
    std::vector<std::uint64_t> tokens;
    std::vector<std::array<SeatHolder, 4>> heldBeforeLeaving;
    // Machines back, and the round from which they hold their seats again.
    std::vector<BackMessage> returning;
    std::string hostAddress;
    // Why the host turned us away, once it has said.
    std::string refusal;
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
    // The figures of the rounds before the current one, and when play began.
    Figures earlier;
    std::chrono::steady_clock::time_point playStarted;
    // The host: the confirmed tick last seen, and frames since it moved.
    std::uint32_t lastConfirmed = 0;
    long framesStuck = 0;
    std::vector<int> seatsToDrive;
    // Kept for its storage: each round's packet is written into it to send.
    std::vector<std::uint8_t> sending;
};
