/*
 * Wraps one ENet host, listening or connecting, behind small connection numbers and a list of
 * events. Events enter through take(), which turns an ENet event into a NetEvent; poll() gathers
 * them straight into `events`, while takeWaiting() and receiveUntil() put them in `pending` for
 * the next poll() to hand over first. The number adopt() gives a connection is kept both as a key
 * in `peers` and in ENet's own peer data, so it can be looked up from either side. listen() and
 * connect() report failure by returning null with a reason in `error`.
 */
#include "net/NetLink.h"

#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <enet/enet.h>
#include <thread>

namespace {

constexpr std::size_t channels = 2;
constexpr std::size_t longestHostName = 253;
// What the kernel counts for one small datagram waiting in a socket.
constexpr std::size_t bufferPerPeer = 1024;

// ENet needs setting up once per process (on Windows it starts the socket
// library); it is never torn down before the process ends.
bool enetReady() {
    // A function-local static runs the setup on the first call alone; a failure is remembered too,
    // so later calls return false without trying again.
    static const bool ready = enet_initialize() == 0;
    return ready;
}

// The number travels inside ENet's data pointer itself, so nothing is allocated or freed for it.
// Numbers start at 1, which leaves a null pointer, read back as 0, to mean a connection without a
// number.
std::uintptr_t tagOf(int peer) {
    return static_cast<std::uintptr_t>(peer);
}

} // namespace

std::optional<NetAddress> parseNetAddress(const std::string& typed) {
    NetAddress address;
    std::string text = typed;
    // The room is cut off first, so that the colon search below sees the host and port alone.
    if (const std::size_t slash = typed.find('/'); slash != std::string::npos) {
        address.room = typed.substr(slash + 1);
        text = typed.substr(0, slash);
        if (!isRoomName(address.room)) {
            return std::nullopt;
        }
    }
    std::string host = text;
    const std::size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        host = text.substr(0, colon);
        const std::string port = text.substr(colon + 1);
        // Five digits at most keep the sum below from overflowing: 99999 is the largest value that
        // can reach the range check, which refuses it.
        if (port.empty() || port.size() > 5) {
            return std::nullopt;
        }
        long value = 0;
        for (char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c))) {
                return std::nullopt;
            }
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535) {
            return std::nullopt;
        }
        address.port = static_cast<std::uint16_t>(value);
    }
    if (host.empty() || host.size() > longestHostName) {
        return std::nullopt;
    }
    for (char c : host) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') {
            return std::nullopt;
        }
    }
    address.host = host;
    return address;
}

std::string toString(const NetAddress& address) {
    return address.host + ":" + std::to_string(address.port) +
           (address.room.empty() ? "" : "/" + address.room);
}

NetLink::NetLink(ENetHost* host) : host(host) {}

NetLink::~NetLink() {
    // Say goodbye so the others hear it now rather than after the silence
    // limit.
    for (const auto& [id, peer] : peers) {
        enet_peer_disconnect_now(peer, 0);
    }
    enet_host_flush(host);
    // Frees ENet's peers along with the host, so the pointers in `peers` must not be used after
    // this.
    enet_host_destroy(host);
}

std::unique_ptr<NetLink> NetLink::listen(std::uint16_t port, std::size_t peerLimit,
                                         std::string& error) {
    if (!enetReady()) {
        error = "the network could not be set up";
        return nullptr;
    }
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    ENetHost* host = enet_host_create(&address, peerLimit, channels, 0, 0);
    if (host == nullptr) {
        error = "port " + std::to_string(port) + " is in use or cannot be opened";
        return nullptr;
    }
    // Room for a tick's datagram from every machine, should the host be
    // busy for a tick; the system may allow less (net.core.rmem_max).
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF,
                           static_cast<int>(std::max<std::size_t>(ENET_HOST_RECEIVE_BUFFER_SIZE,
                                                                  peerLimit * bufferPerPeer)));
    auto link = std::make_unique<NetLink>(host);
    // For 16 connections 4 * 16 is 64 and the default 4096 stays; for 2000 it rises to 8000.
    link->eventsPerPoll = std::max(link->eventsPerPoll, 4 * peerLimit);
    return link;
}

std::unique_ptr<NetLink> NetLink::connect(const NetAddress& to, std::string& error) {
    if (!enetReady()) {
        error = "the network could not be set up";
        return nullptr;
    }
    ENetAddress address{};
    if (enet_address_set_host(&address, to.host.c_str()) != 0) {
        error = "no such host: " + to.host;
        return nullptr;
    }
    address.port = to.port;
    // No address to listen on and room for a single connection: this end only calls out.
    ENetHost* host = enet_host_create(nullptr, 1, channels, 0, 0);
    if (host == nullptr) {
        error = "the network could not be opened";
        return nullptr;
    }
    auto link = std::make_unique<NetLink>(host);
    ENetPeer* peer = enet_host_connect(host, &address, channels, 0);
    // `link` already owns the host, so returning here destroys it as well.
    if (peer == nullptr) {
        error = "could not start connecting to " + toString(to);
        return nullptr;
    }
    // Equal lower and upper limits make ENet give up after that fixed time, whatever round trip it
    // has measured. take() replaces them with silentLimitMs once the connection stands.
    enet_peer_timeout(peer, 0, connectLimitMs, connectLimitMs);
    // Numbered before any answer, so that an attempt that fails still comes out of take() as a
    // Disconnected event.
    link->adopt(peer);
    return link;
}

int NetLink::adopt(ENetPeer* peer) {
    const int id = nextPeer++;
    peer->data = reinterpret_cast<void*>(tagOf(id));
    peers[id] = peer;
    return id;
}

// `pending` comes first, so events keep the order they arrived in, and it counts towards the
// limit. The buffers of the events handed out last time go to `spareBuffers` for take() to fill
// again, which is why the caller's reference ends here.
const std::vector<NetEvent>& NetLink::poll() {
    for (NetEvent& old : events) {
        if (old.bytes.capacity() > 0) {
            spareBuffers.push_back(std::move(old.bytes));
        }
    }
    events.clear();
    events.swap(pending);
    while (events.size() < eventsPerPoll && take(events, 0)) {
    }
    return events;
}

void NetLink::takeWaiting() {
    while (pending.size() < eventsPerPoll && take(pending, 0)) {
    }
}

void NetLink::receiveUntil(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const std::size_t before = pending.size();
        takeWaiting();
        if (pending.size() >= eventsPerPoll) {
            return;
        }
        const auto left = deadline - std::chrono::steady_clock::now();
        if (pending.size() == before) {
            // Quiet: wait for the next datagram rather than look every slice.
            const auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
            // Less than a whole millisecond rounds down to 0, which ends the wait rather than
            // spinning until the deadline.
            if (waitMs <= 0) {
                return;
            }
            take(pending, static_cast<std::uint32_t>(waitMs));
            continue;
        }
        if (left <= left.zero()) {
            return;
        }
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(gatherSlice, left));
    }
}

bool NetLink::take(std::vector<NetEvent>& into, std::uint32_t waitMs) {
    ENetEvent event;
    // Negative means ENet failed, 0 that nothing came; both are reported as no event.
    if (enet_host_service(host, &event, waitMs) <= 0) {
        return false;
    }
    const int id = static_cast<int>(reinterpret_cast<std::uintptr_t>(event.peer->data));
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
        // An outgoing connection was numbered in connect(); an incoming one has no number until
        // now.
        const int peer = id != 0 ? id : adopt(event.peer);
        enet_peer_timeout(event.peer, 0, silentLimitMs, silentLimitMs);
        // ENet would drop unreliable packets when it thinks the link is
        // congested; ours repeat what was not acknowledged, so every one
        // sent is worth more than the bandwidth it saves.
        enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                     ENET_PEER_PACKET_THROTTLE_SCALE, 0);
        into.push_back({NetEvent::Kind::Connected, peer, {}});
        break;
    }
    case ENET_EVENT_TYPE_DISCONNECT:
        if (id != 0) {
            peers.erase(id);
            into.push_back({NetEvent::Kind::Disconnected, id, {}});
        }
        // ENet uses its peer slots again: a number left here would pass to the next machine that
        // connects in this slot.
        event.peer->data = nullptr;
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        if (id != 0) {
            std::vector<std::uint8_t> bytes;
            if (!spareBuffers.empty()) {
                bytes = std::move(spareBuffers.back());
                spareBuffers.pop_back();
            }
            bytes.assign(event.packet->data, event.packet->data + event.packet->dataLength);
            into.push_back({NetEvent::Kind::Received, id, std::move(bytes)});
        }
        // A received packet is ours to free; its bytes were copied above.
        enet_packet_destroy(event.packet);
        break;
    case ENET_EVENT_TYPE_NONE:
        break;
    }
    return true;
}

void NetLink::send(int peer, NetChannel channel, const std::uint8_t* data, std::size_t size) {
    const auto found = peers.find(peer);
    // A connection still being made or already closing takes nothing: the message is dropped
    // without a word.
    if (found == peers.end() || found->second->state != ENET_PEER_STATE_CONNECTED) {
        return;
    }
    const bool reliable = channel == NetChannel::Control;
    ENetPacket* packet = enet_packet_create(
        data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    // ENet owns the packet once it is queued; only after a failed send is it still ours to free.
    if (enet_peer_send(found->second, static_cast<enet_uint8>(channel), packet) != 0) {
        enet_packet_destroy(packet);
    }
}

void NetLink::close(int peer) {
    const auto found = peers.find(peer);
    if (found != peers.end()) {
        // Lets queued packets go out first. The entry stays in `peers` until take() sees the
        // disconnect.
        enet_peer_disconnect_later(found->second, 0);
    }
}

void NetLink::flush() {
    enet_host_flush(host);
}

std::string NetLink::addressOf(int peer) const {
    const auto it = peers.find(peer);
    if (it == peers.end()) {
        return "?";
    }
    char ip[64] = "?";
    enet_address_get_host_ip(&it->second->address, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(it->second->address.port);
}

int NetLink::roundTripMs(int peer) const {
    const auto found = peers.find(peer);
    return found == peers.end() ? 0 : static_cast<int>(found->second->roundTripTime);
}

std::uint16_t NetLink::port() const {
    return host->address.port;
}

long NetLink::bytesSent() const {
    return static_cast<long>(host->totalSentData);
}

long NetLink::datagramsSent() const {
    return static_cast<long>(host->totalSentPackets);
}
