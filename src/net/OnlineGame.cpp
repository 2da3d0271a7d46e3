/*
 * Drives an online game from the lobby through its rounds, as host, as a server's room or as a
 * machine that joined. handle() turns link events into lobby changes or passes round packets to
 * the NetPeer of the `current` or `previous` round, and sendDue() sends what those peers have to
 * say. The host decides: the others ask for seats, mode and start, and take its lobby, plan and
 * leaving messages. On the host a machine's number is its index into `peers`, `tokens` and the
 * lobby's lists, which grow together in admit(). beginRound() needs the plan that the start of
 * play sets.
 */
#include "net/OnlineGame.h"

#include "game/Player.h"
#include "net/Packets.h"
#include "net/PortMapping.h"

#include <algorithm>
#include <iostream>
#include <random>

namespace {

// Connections a host accepts at once: more than the machines a game can
// have, so that one more can still be told that the game is full.
constexpr std::size_t hostConnections = 16;
// A round's peer stays after the next round begins until that one has
// confirmed this many ticks: by then every machine has left the old round.
constexpr std::uint32_t previousRoundKept = 120;
// A machine that watches stays within this many ticks of the last one whose
// inputs it has, so a late packet does not stop the picture; further behind,
// it catches up at once, up to this many ticks a frame.
constexpr std::uint32_t watchingSlack = 6;
constexpr std::uint32_t mostCatchUpTicks = 600;

// What a machine says to come back: hard to guess, so that nobody else can
// take a dropped machine's place.
std::uint64_t drawnToken() {
    std::random_device device;
    std::uint64_t token = 0;
    // Zero stands for no token, so it is never handed out. Two 32-bit draws make up the 64 bits.
    while (token == 0) {
        token = (static_cast<std::uint64_t>(device()) << 32) | device();
    }
    return token;
}

} // namespace

// `link` takes its pointer from `ownLink`, so `ownLink` has to be initialised first, which the
// order of the members in the class decides.
OnlineGame::OnlineGame(std::unique_ptr<NetLink> own, std::string version)
    : ownLink(std::move(own)), link(ownLink.get()), version(std::move(version)) {}

// `ownLink` stays null here; the other methods test it to know that polling and flushing the link
// are not their business.
OnlineGame::OnlineGame(NetLink& shared, std::string version)
    : link(&shared), version(std::move(version)) {}

OnlineGame::~OnlineGame() {
    // Without a plan nothing was played and there are no figures to tell.
    if (plan && !serving) {
        std::cerr << "brakmoor: " << figuresLine() << '\n';
    }
}

namespace {

// Sums over rounds, except the input delay, which is simply that of the round added last.
void addRound(OnlineGame::Figures& figures, const RollbackSession& session) {
    figures.inputDelay = session.delay();
    figures.ticks += session.tick();
    figures.rollbacks += session.rollbacks;
    figures.stalls += session.stalls;
    for (std::size_t i = 0; i < figures.rollbackLengths.size(); ++i) {
        figures.rollbackLengths[i] += session.rollbackLengths[i];
    }
}

} // namespace

OnlineGame::Figures OnlineGame::figures() const {
    // Works on a copy: the running round is added afresh on each call and reaches `earlier` only
    // in beginRound(), so it is not counted twice.
    Figures now = earlier;
    if (current.peer) {
        addRound(now, current.peer->session());
    }
    return now;
}

std::string OnlineGame::figuresLine() const {
    const Figures now = figures();
    // The longest rollback of the shortest 99 in 100.
    long seen = 0;
    std::size_t p99 = 0;
    // Adds up the counts by length until they cover 99 in 100. With 200 rollbacks, 150 of length 1
    // and 48 of length 2, the sum is 150 and then 198; 19800 reaches 99 * 200, so the answer is 2.
    // No rollbacks at all stop at 0, and the last length is the answer when nothing shorter
    // suffices.
    for (; p99 + 1 < now.rollbackLengths.size(); ++p99) {
        seen += now.rollbackLengths[p99];
        if (100 * seen >= 99 * now.rollbacks) {
            break;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - playStarted).count();
    // Counts all the link has sent, lobby messages too, over the time since play started.
    const long bytesPerSecond =
        seconds > 0 ? static_cast<long>(static_cast<double>(link->bytesSent()) / seconds) : 0;
    return "online figures: input delay " + std::to_string(now.inputDelay) + ", " +
           std::to_string(now.ticks) + " ticks, " + std::to_string(now.rollbacks) +
           " rollbacks (p99 " + std::to_string(p99) + " ticks), " + std::to_string(now.stalls) +
           " stalls, " + std::to_string(bytesPerSecond) + " bytes/s sent, " +
           std::to_string(desyncs) + " desyncs";
}

std::unique_ptr<OnlineGame> OnlineGame::host(std::uint16_t port, const std::string& version,
                                             std::string& error) {
    std::unique_ptr<NetLink> link = NetLink::listen(port, hostConnections, error);
    if (!link) {
        return nullptr;
    }
    auto game = std::make_unique<OnlineGame>(std::move(link), version);
    game->self = NetPeer::host;
    game->phase = Phase::Lobby;
    // The host's own place, machine 0. It has no connection, which `peers` writes as 0, the same
    // as for a machine that has left.
    game->peers.push_back(0);
    return game;
}

// Sets up machine 0 as host() does, but that machine is the server itself: machinesPresent()
// leaves it out. The caller keeps the link, which must outlive the room.
std::unique_ptr<OnlineGame> OnlineGame::serveRoom(NetLink& link, const std::string& version) {
    auto game = std::make_unique<OnlineGame>(link, version);
    game->self = NetPeer::host;
    game->serving = true;
    game->phase = Phase::Lobby;
    game->peers.push_back(0);
    // Nobody leads a room until its first machine comes.
    game->lobby.leader = -1;
    return game;
}

std::unique_ptr<OnlineGame> OnlineGame::join(const NetAddress& address, const std::string& version,
                                             std::string& error, JoinAs as) {
    std::unique_ptr<NetLink> link = NetLink::connect(address, error);
    if (!link) {
        return nullptr;
    }
    auto game = std::make_unique<OnlineGame>(std::move(link), version);
    // Only kept here: the hello that carries the room and joinAs goes out in handle() once the
    // link reports the connection, and the printed address is for the message when nobody answers.
    game->hostAddress = toString(address);
    game->address = address;
    game->room = address.room;
    game->joinAs = as;
    return game;
}

std::uint16_t OnlineGame::port() const {
    return link->port();
}

int OnlineGame::machineOf(int peer) const {
    for (std::size_t machine = 0; machine < peers.size(); ++machine) {
        // Connection 0 marks empty places, so it must not match one of them.
        if (peers[machine] == peer && peer != 0) {
            return static_cast<int>(machine);
        }
    }
    return -1;
}

int OnlineGame::machinesPresent() const {
    int present = 0;
    // Machines that only watch are not counted, as they take no player's place. A host with one
    // player and one watcher counts 2, a server's room with the same two counts 1.
    for (std::size_t machine = serving ? 1 : 0; machine < lobby.present.size(); ++machine) {
        present += lobby.present[machine] && !lobby.watching[machine] ? 1 : 0;
    }
    return present;
}

// Out of range, an empty seat's -1 included, reads as no connection, so callers can pass a seat's
// machine unchecked.
int OnlineGame::connectionOf(int machine) const {
    return machine >= 0 && machine < static_cast<int>(peers.size())
               ? peers[static_cast<std::size_t>(machine)]
               : 0;
}

// The slowest connection counts, since beginRound() derives the input delay from it; 0 without any
// connection.
int OnlineGame::roundTripMs() const {
    int longest = 0;
    for (int peer : peers) {
        if (peer != 0) {
            longest = std::max(longest, link->roundTripMs(peer));
        }
    }
    return longest;
}

void OnlineGame::end(std::string why) {
    // The first reason stays: after a refusal the host also closes the connection, and that event
    // must not replace the message.
    if (phase == Phase::Ended) {
        return;
    }
    phase = Phase::Ended;
    problem = std::move(why);
    std::cerr << "brakmoor: " << problem << '\n';
}

void OnlineGame::service() {
    // A server's room is handed its own events: the shared link carries
    // every room's.
    if (ownLink) {
        for (const NetEvent& event : link->poll()) {
            handle(event);
        }
    }
    sendDue();
}

void OnlineGame::sendDue() {
    // Runs before the packets are written, so that they already reflect the seats taken over from
    // a machine let go.
    if (isHost() && phase == Phase::Playing) {
        letGoOfStuckMachines();
    }
    sendRoundPackets();
    // A server flushes its shared link once for all its rooms.
    if (ownLink) {
        link->flush();
    }
}

void OnlineGame::handle(const NetEvent& event) {
    switch (event.kind) {
    case NetEvent::Kind::Connected:
        // The host does nothing on a new connection: it gets a machine number only once its hello
        // has been accepted. The joining side keeps the host as its one entry in `peers`.
        if (!isHost() && phase == Phase::Connecting) {
            peers = {event.peer};
            link->send(event.peer, NetChannel::Control,
                       encodeOnline(HelloMessage{onlineProtocol, version, room, joinAs.watch,
                                                 joinAs.rejoin}));
        }
        break;
    case NetEvent::Kind::Disconnected:
        if (!isHost()) {
            if (phase == Phase::Connecting) {
                end("nobody answered at " + hostAddress);
            } else if (refusal.empty()) {
                end("the host has left the game");
            } else {
                end(refusal);
            }
        } else if (const int machine = machineOf(event.peer); machine > 0) {
            // Connections that were refused, or whose machine was already let go, have no number
            // any more and never get here.
            machineLeft(machine);
        }
        break;
    case NetEvent::Kind::Received:
        handleMessage(event.peer, event.bytes);
        break;
    }
}

// The order matters: close() lets what is queued go out first, so the reason arrives before the
// connection ends.
void OnlineGame::refuse(int peer, Refusal why) {
    link->send(peer, NetChannel::Control, encodeOnline(RefusedMessage{why}));
    link->close(peer);
}

void OnlineGame::handleMessage(int peer, const std::vector<std::uint8_t>& bytes) {
    const int machine = machineOf(peer);
    // Nearly everything is a round's: read in place.
    if (const std::optional<RoundRead> round = readRound(bytes.data(), bytes.size())) {
        // Only admitted machines may send round packets to the host. On the other side the sender
        // can only be the host, whatever machineOf() found.
        if (isHost() && machine < 0) {
            ++refusedMessages;
        } else {
            handleRound(isHost() ? machine : NetPeer::host, *round);
        }
        return;
    }
    std::optional<OnlineMessage> message = decodeOnline(bytes.data(), bytes.size());
    if (!message || (isHost() && machine < 0 && !std::holds_alternative<HelloMessage>(*message))) {
        ++refusedMessages;
        return;
    }
    if (isHost()) {
        // Mode and go count only from the leader; from anyone else they fall through to the last
        // branch and are counted as refused.
        if (const auto* hello = std::get_if<HelloMessage>(&*message)) {
            welcome(peer, *hello);
        } else if (const auto* claim = std::get_if<ClaimMessage>(&*message)) {
            applyClaim(machine, claim->seat, claim->holder);
        } else if (const auto* mode = std::get_if<ModeMessage>(&*message);
                   mode && machine == lobby.leader) {
            applyMode(mode->match, mode->target);
        } else if (std::holds_alternative<GoMessage>(*message) && machine == lobby.leader) {
            startPlay();
        } else {
            ++refusedMessages;
        }
        return;
    }
    if (const auto* welcomed = std::get_if<WelcomeMessage>(&*message)) {
        // Taken once: the phase moves on to Lobby, and the lobby and start messages below are
        // ignored until it has. The Control channel keeps their order, so the welcome must be sent
        // first.
        if (phase == Phase::Connecting) {
            self = welcomed->machine;
            watching = welcomed->watching;
            rejoinToken = welcomed->rejoin;
            phase = Phase::Lobby;
        }
    } else if (const auto* refused = std::get_if<RefusedMessage>(&*message)) {
        // The host closes the connection next; the reason is what counts.
        refusal = "could not join: " + describe(refused->why);
        end(refusal);
    } else if (const auto* lobbyNow = std::get_if<LobbyMessage>(&*message)) {
        if (phase == Phase::Lobby) {
            lobby = lobbyNow->lobby;
        }
    } else if (const auto* start = std::get_if<StartMessage>(&*message)) {
        // Whoever comes while play is under way gets the running round's index and wins here, so
        // that it begins there and not at the first round.
        if (phase == Phase::Lobby) {
            plan = start->plan;
            lobby = plan->lobby;
            firstRound = start->round;
            firstWins = start->wins;
            phase = Phase::Playing;
            playStarted = std::chrono::steady_clock::now();
        }
    } else if (const auto* back = std::get_if<BackMessage>(&*message)) {
        if (plan) {
            // Nothing changes hands yet: seatReturning() gives the seats back when the round named
            // in the message begins, on every machine at the same index.
            returning.push_back(*back);
            std::string players;
            for (int seat = 0; seat < 4; ++seat) {
                if (back->holder[seat] != SeatHolder::Empty) {
                    players +=
                        std::string(players.empty() ? "" : " and ") + playerColourNames[seat + 1];
                }
            }
            notices.push_back(players + " came back: from the next round they play again");
        }
    } else if (const auto* left = std::get_if<LeftMessage>(&*message)) {
        if (left->machine != self) {
            noteLeaving(left->machine);
        }
    } else {
        ++refusedMessages;
    }
}

void OnlineGame::welcome(int peer, const HelloMessage& hello) {
    // A connection that already has a number may not say hello again, or it would be admitted
    // twice.
    if (machineOf(peer) >= 0) {
        ++refusedMessages;
        return;
    }
    // Numbers are not used again after a machine leaves, so a long game can run out of them with
    // few machines present.
    const bool numbersLeft = lobby.present.size() < static_cast<std::size_t>(mostMachineNumbers);
    if (hello.protocol != onlineProtocol || hello.version != version) {
        refuse(peer, Refusal::Version);
    } else if (hello.rejoin != 0 && phase == Phase::Playing) {
        // A token counts only during play. In the lobby its bearer goes through the checks below
        // like a newcomer.
        readmit(peer, hello.rejoin);
    } else if (hello.watch) {
        if (!numbersLeft) {
            refuse(peer, Refusal::Full);
            return;
        }
        // Watchers are let in while playing and when all seats are taken; only the machine numbers
        // limit them. Their token is 0, so they have no place to come back to.
        const int machine = admit(peer, true);
        link->send(peer, NetChannel::Control,
                   encodeOnline(WelcomeMessage{static_cast<std::uint8_t>(machine), true, 0}));
        if (phase == Phase::Playing) {
            sendStartTo(peer);
        } else {
            sendLobby();
        }
    } else if (phase != Phase::Lobby) {
        // During play a newcomer without a token can only watch.
        refuse(peer, Refusal::Playing);
    } else if (machinesPresent() >= mostMachines || lobby.seatsTaken() >= 4 || !numbersLeft) {
        refuse(peer, Refusal::Full);
    } else {
        const int machine = admit(peer, false);
        // In a server's room the first player to come leads, and so does the next one after all
        // players have left the lobby.
        if (lobby.leader < 0) {
            lobby.leader = machine;
        }
        link->send(peer, NetChannel::Control,
                   encodeOnline(WelcomeMessage{static_cast<std::uint8_t>(machine), false,
                                               tokens[static_cast<std::size_t>(machine)]}));
        // Comes after the welcome, as the newcomer ignores a lobby until then.
        sendLobby();
    }
}

int OnlineGame::admit(int peer, bool watch) {
    // The next free index is the number: the first to join a host, which is machine 0 itself,
    // becomes 1. Every list indexed by machine has to grow here by the same step.
    const int machine = static_cast<int>(lobby.present.size());
    lobby.present.push_back(true);
    lobby.watching.push_back(watch);
    peers.push_back(peer);
    tokens.resize(lobby.present.size(), 0);
    tokens.back() = watch ? 0 : drawnToken();
    heldBeforeLeaving.resize(lobby.present.size());
    // The plan has its own copy of the lobby, and beginRound() sizes the next NetPeer by it, so it
    // must know the new machine too.
    if (plan) {
        plan->lobby.present = lobby.present;
        plan->lobby.watching = lobby.watching;
    }
    // Rounds already under way were built for fewer machines; their peers need an entry for this
    // one before packets are written to it.
    for (Played* played : {&current, &previous}) {
        if (played->peer) {
            played->peer->admit(machine);
        }
    }
    return machine;
}

void OnlineGame::readmit(int peer, std::uint64_t token) {
    // welcome() lets no zero token through, so the zeros of the host and of watchers cannot match.
    const auto found = std::find(tokens.begin(), tokens.end(), token);
    if (found == tokens.end()) {
        refuse(peer, Refusal::Playing);
        return;
    }
    const int machine = static_cast<int>(found - tokens.begin());
    if (lobby.present[static_cast<std::size_t>(machine)]) {
        // Its old connection has not timed out yet: it has gone all the same.
        const int old = peers[static_cast<std::size_t>(machine)];
        // Hands the seats over and fills heldBeforeLeaving, which is read further down. It also
        // clears the entry in `peers`, so the new connection may be stored only afterwards.
        machineLeft(machine);
        link->close(old);
    }
    peers[static_cast<std::size_t>(machine)] = peer;
    lobby.present[static_cast<std::size_t>(machine)] = true;
    plan->lobby.present[static_cast<std::size_t>(machine)] = true;
    for (Played* played : {&current, &previous}) {
        if (played->peer) {
            played->peer->admit(machine);
        }
    }
    link->send(peer, NetChannel::Control,
               encodeOnline(WelcomeMessage{static_cast<std::uint8_t>(machine), false, token}));
    // The machine builds the round anew and plays it from the first tick, which works because
    // NetPeer::admit() has reset what it acknowledged.
    sendStartTo(peer);
    BackMessage back{static_cast<std::uint8_t>(machine), current.index + 1,
                     heldBeforeLeaving[static_cast<std::size_t>(machine)]};
    // Emptied once copied into `back`, so the same seats are not offered a second time.
    heldBeforeLeaving[static_cast<std::size_t>(machine)] = {};
    if (std::any_of(back.holder.begin(), back.holder.end(),
                    [](SeatHolder holder) { return holder != SeatHolder::Empty; })) {
        returning.push_back(back);
        sendToAll(NetChannel::Control, encodeOnline(back));
    }
}

void OnlineGame::sendStartTo(int peer) {
    // Before the first round has begun there is no simulation to ask, so the wins the game started
    // with are sent.
    StartMessage start{*plan, current.index, current.round ? current.round->wins : firstWins};
    link->send(peer, NetChannel::Control, encodeOnline(start));
}

void OnlineGame::seatReturning(std::uint32_t index) {
    for (auto it = returning.begin(); it != returning.end();) {
        // An entry for round 3 stays in the list at index 2 and is applied at index 3, or at any
        // later one.
        if (it->round > index) {
            ++it;
            continue;
        }
        for (int seat = 0; seat < 4; ++seat) {
            if (it->holder[seat] != SeatHolder::Empty) {
                // The lobby and the plan's copy have to agree: beginRound() seats the players by
                // the plan, while machineLeft() looks up seats in the lobby.
                for (OnlineLobby* seats : {&lobby, &plan->lobby}) {
                    seats->machine[seat] = it->machine;
                    seats->holder[seat] = it->holder[seat];
                }
            }
        }
        it = returning.erase(it);
    }
}

void OnlineGame::applyClaim(int machine, int seat, SeatHolder holder) {
    if (phase != Phase::Lobby || seat < 0 || seat >= 4) {
        return;
    }
    // A seat can be given up only by the machine that holds it.
    if (holder == SeatHolder::Empty) {
        if (lobby.machine[seat] == machine) {
            lobby.holder[seat] = SeatHolder::Empty;
            lobby.machine[seat] = -1;
        }
    } else if (lobby.holder[seat] == SeatHolder::Empty) {
        lobby.holder[seat] = holder;
        lobby.machine[seat] = machine;
    } else if (lobby.machine[seat] == machine) {
        // Our own seat, from a person to the computer or back.
        lobby.holder[seat] = holder;
    }
    // Sent even when nothing changed, so that a machine whose claim came too late still gets the
    // lobby as it is.
    sendLobby();
}

bool OnlineGame::mayComeBack() const {
    // Needs a game that had started and a token from the host; a refusal is final, and a watcher's
    // token is 0.
    return !isHost() && phase == Phase::Ended && plan && rejoinToken != 0 && refusal.empty();
}

void OnlineGame::claim(int seat, SeatHolder holder) {
    if (watching) {
        return;
    }
    // The host applies its claim at once. Another machine only asks, and its own lobby stays as it
    // was until the host's next lobby message.
    if (isHost()) {
        applyClaim(NetPeer::host, seat, holder);
    } else if (phase == Phase::Lobby && !peers.empty()) {
        link->send(peers.front(), NetChannel::Control,
                   encodeOnline(ClaimMessage{static_cast<std::uint8_t>(seat), holder}));
    }
}

void OnlineGame::setMode(bool match, int target) {
    // The leader may be another machine than the host, as in a server's room: it sends the wish,
    // and the host checks again who leads.
    if (!leads() || phase != Phase::Lobby) {
        return;
    }
    if (isHost()) {
        applyMode(match, target);
    } else if (!peers.empty()) {
        link->send(peers.front(), NetChannel::Control,
                   encodeOnline(ModeMessage{match, static_cast<std::uint8_t>(target)}));
    }
}

void OnlineGame::applyMode(bool match, int target) {
    if (phase != Phase::Lobby) {
        return;
    }
    lobby.match = match;
    lobby.target = target;
    sendLobby();
}

bool OnlineGame::start() {
    if (!leads() || phase != Phase::Lobby || lobby.seatsTaken() < 2) {
        return false;
    }
    if (!isHost()) {
        link->send(peers.front(), NetChannel::Control, encodeOnline(GoMessage{}));
        // Here true means only that the host was asked; play starts when its start message
        // arrives.
        return true;
    }
    return startPlay();
}

bool OnlineGame::startPlay() {
    // Checked again, because a go from the leader comes here directly and the lobby may have
    // changed on the way.
    if (phase != Phase::Lobby || lobby.seatsTaken() < 2) {
        return false;
    }
    OnlinePlan started;
    started.matchSeed = RoundSeed::drawn().match;
    // A copy: what changes in the lobby during play has to be written to the plan as well, as
    // admit() and noteLeaving() do.
    started.lobby = lobby;
    plan = started;
    phase = Phase::Playing;
    playStarted = std::chrono::steady_clock::now();
    sendToAll(NetChannel::Control, encodeOnline(StartMessage{started}));
    if (ownLink) {
        // Sent now rather than with the next sendDue(), so that the others begin as early as they
        // can.
        link->flush();
    }
    return true;
}

void OnlineGame::letGoOfStuckMachines() {
    if (!current.peer) {
        return;
    }
    const RollbackSession& session = current.peer->session();
    const std::uint32_t confirmed = session.confirmedTick();
    // Any progress starts the count again. A decided round need not advance, so standing still
    // then is no fault of a machine.
    if (confirmed != lastConfirmed || session.decided()) {
        lastConfirmed = confirmed;
        framesStuck = 0;
        return;
    }
    if (++framesStuck < stuckLimitFrames) {
        return;
    }
    // Begins a new count, so those who remain get the full time before another is let go.
    framesStuck = 0;
    // The machines whose inputs are known least far hold everyone up.
    std::uint32_t least = ~0u;
    for (int seat = 0; seat < 4; ++seat) {
        const int machine = plan->lobby.machine[seat];
        // Leaves out empty seats, the host's own and those of machines already gone. If none are
        // left, `least` keeps its top value and nobody is let go.
        if (machine > 0 && connectionOf(machine) != 0) {
            least = std::min(least, session.knownInputs(seat));
        }
    }
    for (int seat = 0; seat < 4; ++seat) {
        const int machine = plan->lobby.machine[seat];
        // With inputs known through 400 and 380, only the second seat's machine goes; with 380 for
        // both, both go. The connection is looked up again for each seat, since machineLeft()
        // clears it and one machine may hold two seats.
        if (machine > 0 && connectionOf(machine) != 0 && session.knownInputs(seat) == least) {
            std::cerr << "brakmoor: machine " << machine << " sent no inputs for "
                      << stuckLimitFrames / 60 << " s: letting it go" << std::endl;
            const int peer = connectionOf(machine);
            machineLeft(machine);
            link->close(peer);
        }
    }
}

void OnlineGame::sendLobby() {
    sendToAll(NetChannel::Control, encodeOnline(LobbyMessage{lobby}));
}

void OnlineGame::sendToAll(NetChannel channel, const std::vector<std::uint8_t>& bytes) {
    for (int peer : peers) {
        // Leaves out the host's own place and machines that have gone.
        if (peer != 0) {
            link->send(peer, channel, bytes);
        }
    }
}

void OnlineGame::machineLeft(int machine) {
    // Cleared first: sendToAll() below then skips the machine, and a later Disconnected event for
    // its connection finds no number.
    peers[static_cast<std::size_t>(machine)] = 0;
    if (phase == Phase::Lobby) {
        lobby.present[static_cast<std::size_t>(machine)] = false;
        // In the lobby its seats simply become free; during play they are handed over instead, so
        // the round can go on.
        for (int seat = 0; seat < 4; ++seat) {
            if (lobby.machine[seat] == machine) {
                lobby.holder[seat] = SeatHolder::Empty;
                lobby.machine[seat] = -1;
            }
        }
        if (lobby.leader == machine) {
            // The next machine still there leads.
            lobby.leader = -1;
            // Stops at the first player found, in order of number. Machine 0 is not considered,
            // and with no player left the leader stays -1.
            for (std::size_t next = 1; next < lobby.present.size() && lobby.leader < 0; ++next) {
                lobby.leader =
                    lobby.present[next] && !lobby.watching[next] ? static_cast<int>(next) : -1;
            }
        }
        sendLobby();
        return;
    }
    sendToAll(NetChannel::Control, encodeOnline(LeftMessage{static_cast<std::uint8_t>(machine)}));
    // Has to come before noteLeaving(), which hands the seats over in the lobby and so loses who
    // held them.
    for (int seat = 0; seat < 4; ++seat) {
        if (lobby.machine[seat] == machine) {
            seatsToDrive.push_back(seat);
            heldBeforeLeaving[static_cast<std::size_t>(machine)][seat] = lobby.holder[seat];
        }
    }
    // Back before its seats were given back to it: it waits for them again.
    returning.erase(
        std::remove_if(returning.begin(), returning.end(),
                       [machine](const BackMessage& back) { return back.machine == machine; }),
        returning.end());
    if (current.peer) {
        // Without this the running round would go on waiting for inputs that no longer come.
        current.peer->takeOverFrom(machine);
    }
    noteLeaving(machine);
}

// Runs on the host through machineLeft() and on the others through the left message, so all of
// them hand over the same seats. The names have to be gathered before the handover, while the
// lobby still shows the machine's seats.
void OnlineGame::noteLeaving(int machine) {
    // Players know each other by colour: "Green and Blue left: the computer
    // drives their tanks".
    std::string players;
    int count = 0;
    for (int seat = 0; seat < 4; ++seat) {
        if (lobby.machine[seat] == machine) {
            players += std::string(count++ == 0 ? "" : " and ") + playerColourNames[seat + 1];
        }
    }
    // A machine that only watched, or held no seat, leaves no gap.
    if (count > 0) {
        notices.push_back(players + " left: the computer drives " +
                          (count == 1 ? "their tank" : "their tanks"));
        // A server writes its own line for each machine that comes or goes.
        if (!serving) {
            std::cerr << "brakmoor: " << notices.back() << '\n';
        }
    }
    lobby.handOverSeatsOf(machine);
    if (plan) {
        plan->lobby.handOverSeatsOf(machine);
    }
}

std::vector<int> OnlineGame::takeSeatsToDrive() {
    std::vector<int> seats;
    // Leaves the member empty, so that each seat is reported once.
    seats.swap(seatsToDrive);
    return seats;
}

RoundSimulation& OnlineGame::beginRound(std::uint32_t index, const std::array<int, 4>& wins) {
    // Asked again for the round just begun (a scene made twice): the same
    // round, not played yet.
    if (current.round && current.index == index && current.round->tick == 0) {
        return *current.round;
    }
    if (current.peer) {
        // Has to happen before the move below, after which `current` no longer holds the finished
        // round.
        addRound(earlier, current.peer->session());
    }
    // Kept so that machines still in that round can get its last inputs. The simulation lives on
    // the heap, so the reference its NetPeer was given stays good through the move.
    previous = std::move(current);
    current = Played{};
    current.index = index;
    // Has to come before the seats are read, or machines that came back would play only from the
    // round after.
    seatReturning(index);
    const OnlineLobby& seats = plan->lobby;
    // Built from the plan's seed, the round's index and the seats alone, which every machine
    // shares; only the wins come from the caller.
    current.round = std::make_unique<RoundSimulation>(
        seats.joined(), RoundSeed{plan->matchSeed, index}, plan->pace);
    current.round->wins = wins;
    // The input delay is fixed for the whole round from the round trip measured now; it may differ
    // from round to round.
    current.peer = std::make_unique<NetPeer>(*current.round, self, seats.machine,
                                             static_cast<int>(seats.present.size()),
                                             inputDelayFor(roundTripMs()));
    if (onlyKnownTicks) {
        current.peer->neverPredict();
    }
    return *current.round;
}

AdvanceResult OnlineGame::tick(const SeatInputs& local) {
    if (!current.peer) {
        return {};
    }
    // The peer's list only grows, so the entries from this size on are those the tick added, and
    // each is logged once.
    const std::size_t known = current.peer->desyncs.size();
    const AdvanceResult result = current.peer->tick(local);
    for (std::size_t i = known; i < current.peer->desyncs.size(); ++i) {
        const NetPeer::Desync& desync = current.peer->desyncs[i];
        std::cerr << "brakmoor: desync in round " << current.index + 1 << " at tick " << desync.tick
                  << " with machine " << desync.from << ": ours " << std::hex << desync.ours
                  << ", theirs " << desync.theirs << std::dec << '\n';
        ++desyncs;
    }
    // At 120 confirmed ticks the old round is still kept; at 121 it goes, and packets for it then
    // count as stale.
    if (previous.peer && current.peer->session().confirmedTick() > previousRoundKept) {
        previous = Played{};
    }
    return result;
}

// True before play starts as well, when no seats have been dealt out.
bool OnlineGame::seatless() const {
    if (!plan) {
        return true;
    }
    return std::none_of(plan->lobby.machine.begin(), plan->lobby.machine.end(),
                        [this](int machine) { return machine == self; });
}

AdvanceResult OnlineGame::watch() {
    AdvanceResult result;
    if (!current.peer) {
        return result;
    }
    const RollbackSession& session = current.peer->session();
    const std::uint32_t known = session.knownTick();
    // The subtraction is unsigned, so a session already past the last known tick has to give 0
    // explicitly.
    const std::uint32_t behind = known > session.tick() ? known - session.tick() : 0;
    // Up to 6 ticks behind, one tick is played per call, or none when level. At 20 behind it plays
    // 14 and stays 6 behind; at 900 behind the limit of 600 holds and the rest waits for the next
    // call.
    const std::uint32_t ticks =
        behind > watchingSlack ? std::min(behind - watchingSlack, mostCatchUpTicks) : behind > 0;
    // `session` is a reference, so a round decided halfway through the catching up ends the loop.
    for (std::uint32_t i = 0; i < ticks && !session.decided(); ++i) {
        result.stepped = tick({}).stepped || result.stepped;
    }
    return result;
}

void OnlineGame::handleRound(int machine, const RoundRead& message) {
    for (Played* played : {&current, &previous}) {
        // The index tells the rounds apart, as late packets of the old round and first ones of the
        // new arrive mixed.
        if (played->peer && played->index == message.index) {
            played->peer->receive(machine, message.payload, message.size);
            return;
        }
    }
    // A round this machine has not begun yet or has long left: its sender
    // repeats what counts.
    ++staleMessages;
}

void OnlineGame::sendRoundPackets() {
    if (phase != Phase::Playing) {
        return;
    }
    // Shifts the turns in the test below: with sendEvery 2, even counts serve machines 0 and 2,
    // odd ones 1 and 3, so the packets are spread over the frames.
    ++sendRounds;
    for (Played* played : {&previous, &current}) {
        if (!played->peer) {
            continue;
        }
        for (std::size_t machine = 0; machine < peers.size(); ++machine) {
            const int peer = peers[machine];
            if (peer == 0 || static_cast<int>(machine) == self ||
                (sendRounds + static_cast<long>(machine)) % sendEvery != 0) {
                continue;
            }
            // The host's number for itself is 0, its peers' are theirs; a
            // machine's only connection is the host.
            const int to = isHost() ? static_cast<int>(machine) : NetPeer::host;
            // The packets lie in buffers the NetPeer writes over at its next call, so each is
            // wrapped with its round's index and sent before asking for another machine's.
            // `sending` is used again for each of them.
            for (const std::vector<std::uint8_t>& packet : played->peer->packetsFor(to)) {
                const NetChannel channel =
                    mustArrive(packet) ? NetChannel::Control : NetChannel::Inputs;
                encodeRound(played->index, packet.data(), packet.size(), sending);
                link->send(peer, channel, sending);
            }
        }
    }
}
