/*
 * Serves many online rooms over one link from a loop paced at 60 ticks a second. On each tick,
 * step polls the link, routes the events, plays the rooms, closes the empty ones and flushes. A
 * new connection sits in waiting until its hello names a room; from then on roomOf leads its
 * events straight to that room's game. Once in 60 ticks the loop measures processor use and,
 * through sendEveryFor and setSendEvery, thins out or restores how often the rooms send.
 */
#include "net/RoomServer.h"

#include "app/BuildInfo.h"
#include "net/OnlineMessages.h"
#include "net/StopSignal.h"

#include <algorithm>
#include <chrono>
#include <thread>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <ctime>
#endif

namespace {

// A connection that has not said which room it wants within this many
// ticks is closed.
constexpr long helloTicks = 5 * 60;
constexpr auto tickLength = std::chrono::microseconds(16667);
constexpr long ticksPerSecond = 60;
// Shares of a core: sending every second tick above the first roughly
// halves the load, which must then stay clear of the second, lest the
// server switch back and forth.
constexpr double busyAbove = 0.6;
// A load just above 0.6 falls to about 0.3 when halved, which is still above this, so the slower
// sending stays on.
constexpr double calmBelow = 0.25;
constexpr int busySendEvery = 2;

} // namespace

// Returns null when the port cannot be listened on, with the reason left in `error`. `log` is kept
// by the server and must outlive it.
std::unique_ptr<RoomServer> RoomServer::open(std::uint16_t port, const std::string& version,
                                             std::ostream& log, std::string& error) {
    std::unique_ptr<NetLink> link = NetLink::listen(port, mostConnections, error);
    if (!link) {
        return nullptr;
    }
    return std::make_unique<RoomServer>(std::move(link), version, log);
}

RoomServer::RoomServer(std::unique_ptr<NetLink> link, std::string version, std::ostream& log)
    : link(std::move(link)), version(std::move(version)), log(log) {}

RoomServer::~RoomServer() {
    for (const auto& [name, room] : rooms) {
        log << "room " << name << " closed" << std::endl;
    }
}

const HeadlessMachine* RoomServer::room(const std::string& name) const {
    const auto it = rooms.find(name);
    return it == rooms.end() ? nullptr : it->second.machine.get();
}

// Ticks of closed rooms are carried in closedRoomTicks, so the total does not drop when a room
// goes.
long RoomServer::roomTicks() const {
    long ticks = closedRoomTicks;
    for (const auto& [name, room] : rooms) {
        ticks += room.machine->ticksPlayed();
    }
    return ticks;
}

void RoomServer::step() {
    ++now;
    for (const NetEvent& event : link->poll()) {
        route(event);
    }
    for (auto it = waiting.begin(); it != waiting.end();) {
        // A connection made at tick 100 is still kept at tick 400 and closed at tick 401, when 301
        // ticks have passed.
        if (now - it->second > helloTicks) {
            link->close(it->first);
            it = waiting.erase(it);
        } else {
            ++it;
        }
    }
    auto nextTake = std::chrono::steady_clock::now() + NetLink::gatherSlice;
    // Events are routed before this loop and empty rooms closed after it, so rooms is not changed
    // while it is walked.
    for (auto& [name, room] : rooms) {
        room.machine->step();
        noteComings(name, room);
        // A busy server's tick lasts long enough for the socket's buffer to
        // overflow with what the machines send meanwhile: take it in, and
        // send what the rooms so far have queued, as the tick goes.
        if (const auto clock = std::chrono::steady_clock::now(); clock >= nextTake) {
            link->takeWaiting();
            nextTake = clock + NetLink::gatherSlice;
        }
    }
    // Runs after noteComings, so the log tells that the last machine left before it tells that the
    // room closed.
    closeEmptyRooms();
    link->flush();
}

void RoomServer::setSendEvery(int ticks) {
    // Kept as well as handed to the open rooms, because greet gives it to rooms opened later.
    sendInterval = ticks;
    for (auto& [name, room] : rooms) {
        room.machine->game->sendEvery = ticks;
    }
}

void RoomServer::route(const NetEvent& event) {
    if (event.kind == NetEvent::Kind::Connected) {
        waiting[event.peer] = now;
        addresses[event.peer] = link->addressOf(event.peer);
        return;
    }
    const auto known = roomOf.find(event.peer);
    if (known == roomOf.end()) {
        if (event.kind == NetEvent::Kind::Received) {
            greet(event);
        } else {
            waiting.erase(event.peer);
            addresses.erase(event.peer);
        }
        return;
    }
    // The game hears of a disconnection before the entry that leads to it is erased.
    known->second->machine->game->handle(event);
    if (event.kind == NetEvent::Kind::Disconnected) {
        roomOf.erase(known);
        addresses.erase(event.peer);
    }
}

void RoomServer::greet(const NetEvent& event) {
    const std::optional<OnlineMessage> message =
        decodeOnline(event.bytes.data(), event.bytes.size());
    const auto* hello = message ? std::get_if<HelloMessage>(&*message) : nullptr;
    // A first message that is no readable hello is counted and dropped, but the connection stays
    // in waiting and may still send one until its time runs out. A connection no longer waiting
    // cannot open or enter a room.
    if (hello == nullptr || waiting.count(event.peer) == 0) {
        ++refusedMessages;
        return;
    }
    waiting.erase(event.peer);
    const std::string name = hello->room.empty() ? defaultRoomName : hello->room;
    // A new entry has no machine yet; it must get one before this returns, since step and
    // roomTicks use the machine of each room unchecked.
    auto [it, opened] = rooms.try_emplace(name);
    if (opened) {
        auto machine = std::make_unique<HeadlessMachine>(OnlineGame::serveRoom(*link, version));
        machine->game->onlyKnownTicks = true;
        machine->game->sendEvery = sendInterval;
        it->second.machine = std::move(machine);
        // Starts from the lobby as it is, so that noteComings logs changes from here on and not
        // the state at opening.
        it->second.present = it->second.machine->game->lobby.present;
        log << "room " << name << " opened" << std::endl;
    }
    // Points at the entry inside rooms, which is why closeEmptyRooms removes these pointers before
    // it erases a room.
    roomOf[event.peer] = &it->second;
    // The same hello goes on to the game, which has its own answer to give; being entered in
    // roomOf does not yet make the connection present in the lobby.
    it->second.machine->game->handle(event);
}

void RoomServer::noteComings(const std::string& name, Room& room) {
    const OnlineGame& game = *room.machine->game;
    const std::vector<bool>& present = game.lobby.present;
    for (std::size_t machine = 1; machine < present.size(); ++machine) {
        // The lobby's list may have grown since the last tick: with 2 entries then and 3 now,
        // machine 2 counts as not there before.
        const bool was = machine < room.present.size() && room.present[machine];
        if (present[machine] && !was) {
            const auto from = addresses.find(game.connectionOf(static_cast<int>(machine)));
            log << "room " << name << ": machine " << machine << " joined from "
                << (from == addresses.end() ? "?" : from->second) << std::endl;
        } else if (!present[machine] && was) {
            log << "room " << name << ": machine " << machine << " left" << std::endl;
        }
    }
    room.present = present;
}

void RoomServer::closeEmptyRooms() {
    for (auto it = rooms.begin(); it != rooms.end();) {
        // Anyone there but the server, playing or watching; a connection
        // turned away does not keep a room open.
        const std::vector<bool>& present = it->second.machine->game->lobby.present;
        // Entry 0 is the server itself and is skipped, so the list must hold at least that one.
        // Present as {true, false, false} closes the room.
        if (std::find(present.begin() + 1, present.end(), true) != present.end()) {
            ++it;
            continue;
        }
        // Connections dropped here do not return to waiting: what they still send is refused in
        // greet, and their address is forgotten when they disconnect.
        for (auto peer = roomOf.begin(); peer != roomOf.end();) {
            peer = peer->second == &it->second ? roomOf.erase(peer) : std::next(peer);
        }
        closedRoomTicks += it->second.machine->ticksPlayed();
        log << "room " << it->first << " closed" << std::endl;
        it = rooms.erase(it);
    }
}

// Between the two limits the present rate stays: 0.7 gives 2, 0.2 gives 1, and 0.4 gives whatever
// `current` is.
int sendEveryFor(double busy, int current) {
    if (busy > busyAbove) {
        return busySendEvery;
    }
    return busy < calmBelow ? 1 : current;
}

// Kernel and user time of the whole process, over all its threads, so the share worked out from it
// can pass 1.
double processorSeconds() {
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) {
        return 0.0;
    }
    const auto ticks = [](const FILETIME& time) {
        return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime);
    };
    // In units of 100 ns.
    return (ticks(kernel) + ticks(user)) / 1e7;
#else
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
#endif
}

// Returns 1 when the port cannot be opened, and 0 after a stop was asked. The stop is looked for
// once per tick, so the tick under way is finished first.
int runRoomServer(std::uint16_t port, std::ostream& out, std::ostream& err) {
    std::string error;
    std::unique_ptr<RoomServer> server = RoomServer::open(port, gameVersion(), out, error);
    if (!server) {
        err << "brakmoor: cannot serve: " << error << std::endl;
        return 1;
    }
    stopOnSignals();
    out << "serving on port " << server->port() << std::endl;
    const auto started = std::chrono::steady_clock::now();
    auto next = started;
    long late = 0;
    long lateThisSecond = 0;
    long ticks = 0;
    auto secondBegan = started;
    double processorThen = processorSeconds();
    while (!stopAsked()) {
        server->step();
        ++ticks;
        if (ticks % ticksPerSecond == 0) {
            const auto clock = std::chrono::steady_clock::now();
            const double processor = processorSeconds();
            // Divides by the time really passed, since late ticks stretch these 60 beyond a
            // second: 0.9 s of processor time over 1.5 s is a share of 0.6.
            const double busy = (processor - processorThen) /
                                std::chrono::duration<double>(clock - secondBegan).count();
            secondBegan = clock;
            processorThen = processor;
            // Whoever runs the server hears it is overloaded, once a second.
            if (lateThisSecond > 0) {
                out << "late: " << lateThisSecond << " of the last " << ticksPerSecond << " ticks"
                    << std::endl;
                lateThisSecond = 0;
            }
            const int every = sendEveryFor(busy, server->sendEvery());
            if (every != server->sendEvery()) {
                server->setSendEvery(every);
                out << (every > 1
                            ? "busy: sending to each machine every " + std::to_string(every) +
                                  " ticks"
                            : std::string("no longer busy: sending to each machine every tick"))
                    << std::endl;
            }
        }
        // Counted from the last due time and not from now, so small oversleeps do not add up.
        next += tickLength;
        const auto now = std::chrono::steady_clock::now();
        if (now > next) {
            // This tick's work ran past the next one's time: count it, and
            // start again from now rather than rushing to catch up.
            ++late;
            ++lateThisSecond;
            next = now;
        }
        // Spends the spare time taking in messages; the sleep after it covers whatever is left if
        // this returns early.
        server->receiveUntil(next);
        std::this_thread::sleep_until(next);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Processor time, for a load test's figures per room.
    const double processor = processorSeconds();
    out << "stopping after " << static_cast<long>(seconds) << " s: " << ticks << " ticks, " << late
        << " late, " << server->roomTicks() << " room ticks, " << server->network().bytesSent()
        << " bytes sent, " << processor << " s processor time" << std::endl;
    // Destroyed here and not at the end of the function, so that the lines for rooms still open
    // come before "stopped". The figures above must be read before this.
    server.reset();
    out << "stopped" << std::endl;
    return 0;
}
