#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

// The UDP port a host listens on unless told otherwise.
constexpr std::uint16_t defaultPort = 27272;

// Where to reach a host: a name or IPv4 address and a port, and on a
// server the room to play in.
struct NetAddress {
    std::string host;
    std::uint16_t port = defaultPort;
    std::string room;
};
// Reads "host", "host:port", "host/room" or "host:port/room" as a player
// types it; nothing for anything else (an empty or over-long name,
// characters no host name has, a port that is not 1 to 65535, a room name
// that is not one).
std::optional<NetAddress> parseNetAddress(const std::string& text);
std::string toString(const NetAddress& address);

// How a message travels: inputs unreliably (each packet repeats what was
// not acknowledged), everything else reliably and in order.
enum class NetChannel : std::uint8_t { Inputs = 0, Control = 1 };

struct NetEvent {
    enum class Kind { Connected, Disconnected, Received };
    Kind kind = Kind::Received;
    // Which connection, numbered from 1 as they come.
    int peer = 0;
    std::vector<std::uint8_t> bytes;
};

// The machines of one online game over UDP: the host listens, the others
// connect to it. A connection silent for `silentLimitMs` is closed. Never
// blocks: poll() hands over what arrived since the last call.
class NetLink {
public:
    static constexpr std::uint32_t silentLimitMs = 3000;
    // How long joining waits for a host to answer.
    static constexpr std::uint32_t connectLimitMs = 4000;

    // Listens on `port` (0: any free one) on every address, for up to
    // `peers` connections; null, and why in `error`, when it cannot.
    static std::unique_ptr<NetLink> listen(std::uint16_t port, std::size_t peers,
                                           std::string& error);
    // Starts connecting to `address`; the connection is peer 1 once the host
    // answers (a Connected event), or a Disconnected event when it does not.
    static std::unique_ptr<NetLink> connect(const NetAddress& address, std::string& error);
    // Takes over `host`, which listen() or connect() made.
    explicit NetLink(_ENetHost* host);
    ~NetLink();
    NetLink(const NetLink&) = delete;
    NetLink& operator=(const NetLink&) = delete;

    // What happened since the last call, up to `eventsPerPoll` events: the
    // rest wait for the next call, so that a flood cannot hold the game up.
    // Good until the next call, which reuses its storage.
    const std::vector<NetEvent>& poll();
    // Takes in what has arrived, without waiting, for the next poll() to
    // hand over; what is queued to send goes out too.
    void takeWaiting();
    // Takes in what arrives until `deadline` (or up to `eventsPerPoll`
    // events), for the next poll() to hand over: a server with thousands of
    // machines waiting between its ticks would otherwise let the socket's
    // buffer overflow with a tick's datagrams, and lose them. While they
    // come it reads what has gathered every `gatherSlice` rather than waking
    // for each datagram: each time ENet is serviced it looks over every
    // connection, which on a busy server costs more than the datagram itself.
    void receiveUntil(std::chrono::steady_clock::time_point deadline);
    // Short enough that the socket's buffer (some 500 small datagrams) does
    // not fill in between even with 2000 machines sending 60 a second each.
    static constexpr std::chrono::microseconds gatherSlice{1000};
    void send(int peer, NetChannel channel, const std::vector<std::uint8_t>& bytes) {
        send(peer, channel, bytes.data(), bytes.size());
    }
    void send(int peer, NetChannel channel, const std::uint8_t* data, std::size_t size);
    // Closes a connection politely (it gets a Disconnected event).
    void close(int peer);
    // Sends what is queued now rather than at the next poll.
    void flush();
    int roundTripMs(int peer) const;
    // Where a connection comes from, as "address:port", for a server's log.
    std::string addressOf(int peer) const;
    std::uint16_t port() const;
    // What this end has sent, in ENet's datagrams (their UDP and IP headers
    // not counted).
    long bytesSent() const;
    long datagramsSent() const;

    // Events read in one poll at most: a few for each connection it may
    // have, so that a flood cannot hold a frame up for long.
    std::size_t eventsPerPoll = 4096;

private:
    int adopt(_ENetPeer* peer);
    // Reads ENet's next event into `into`, waiting up to `waitMs` for one;
    // false when none came.
    bool take(std::vector<NetEvent>& into, std::uint32_t waitMs);

    _ENetHost* host;
    std::unordered_map<int, _ENetPeer*> peers;
    // The last poll's events, those taken in since, and buffers of earlier
    // ones to take bytes into: a server reads thousands of packets a second.
    std::vector<NetEvent> events;
    std::vector<NetEvent> pending;
    std::vector<std::vector<std::uint8_t>> spareBuffers;
    int nextPeer = 1;
};
