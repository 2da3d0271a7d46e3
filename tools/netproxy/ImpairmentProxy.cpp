/*
 * Relays UDP datagrams between two loopback sockets, one facing the client and one facing the
 * server, holding each back for a drawn delay and dropping or repeating some. A pump waits, reads
 * both sockets through receive, lets schedule decide each packet's fate and queue the survivors in
 * held, then has sendDue send those whose time has come. Nothing moves between pumps, so the
 * caller must keep calling. The toServer flag picks the random stream, loss state and outgoing
 * socket of a direction.
 */
#include "ImpairmentProxy.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Above the 65,507 bytes a UDP datagram can carry over IPv4, so recvfrom cuts none short.
constexpr std::size_t largestDatagram = 65536;

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int boundSocket(std::uint16_t port) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socket < 0) {
        throw std::runtime_error("cannot open a UDP socket");
    }
    const sockaddr_in address = loopback(port);
    if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(socket);
        throw std::runtime_error("cannot bind UDP port " + std::to_string(port));
    }
    return socket;
}

} // namespace

// Seed 1 starts the two streams at 2 and 3, seed 2 at 4 and 5, so neighbouring seeds share none.
ImpairmentProxy::ImpairmentProxy(std::uint16_t listenPort, std::uint16_t serverPort,
                                 Impairment impairment, std::uint32_t seed)
    : impairment(impairment), random{std::mt19937(seed * 2), std::mt19937(seed * 2 + 1)},
      server(loopback(serverPort)) {
    clientSide = boundSocket(listenPort);
    // The server sees this socket's port, chosen by the system, as its client and answers there.
    serverSide = boundSocket(0);
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    getsockname(clientSide, reinterpret_cast<sockaddr*>(&bound), &length);
    this->listenPort = ntohs(bound.sin_port);
}

ImpairmentProxy::~ImpairmentProxy() {
    close(clientSide);
    close(serverSide);
}

bool ImpairmentProxy::chance(bool toServer, double p) {
    return std::uniform_real_distribution<double>(0, 1)(random[toServer]) < p;
}

void ImpairmentProxy::schedule(std::vector<std::uint8_t> bytes, bool toServer) {
    ++counted.received;
    // With burst 0 the packet after a lost one gets through, so even loss 1 drops only every
    // second packet each way.
    const bool lost = chance(toServer, lastLost[toServer] ? impairment.burst : impairment.loss);
    lastLost[toServer] = lost;
    if (lost) {
        ++counted.lost;
        return;
    }
    const int copies = chance(toServer, impairment.duplicate) ? 2 : 1;
    counted.duplicated += copies - 1;
    for (int copy = 0; copy < copies; ++copy) {
        // Each copy draws its own jitter: delay 50 and jitter 20 may send one after 52 ms and its
        // twin after 67.
        const double ms = impairment.delayMs + std::uniform_real_distribution<double>(
                                                   0, impairment.jitterMs)(random[toServer]);
        const auto due = Clock::now() + std::chrono::microseconds(static_cast<long>(ms * 1000));
        held.push_back({due, toServer, bytes});
    }
}

void ImpairmentProxy::receive(int socket, bool toServer) {
    std::vector<std::uint8_t> buffer(largestDatagram);
    while (true) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t size = recvfrom(socket, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                      reinterpret_cast<sockaddr*>(&from), &length);
        // An emptied queue ends the loop here too, through MSG_DONTWAIT; an empty datagram has
        // size 0 and is passed on.
        if (size < 0) {
            return;
        }
        if (toServer) {
            // The client is whoever sends to the proxy's port.
            client = from;
            clientKnown = true;
        }
        schedule({buffer.begin(), buffer.begin() + size}, toServer);
    }
}

void ImpairmentProxy::sendDue() {
    const Clock::time_point now = Clock::now();
    // In the order they fall due, so that jitter reorders packets.
    std::stable_sort(held.begin(), held.end(),
                     [](const Held& a, const Held& b) { return a.due < b.due; });
    std::size_t sent = 0;
    for (; sent < held.size() && held[sent].due <= now; ++sent) {
        const Held& packet = held[sent];
        // A skipped packet still advances sent, so the erase below drops it unsent.
        if (!packet.toServer && !clientKnown) {
            continue;
        }
        const sockaddr_in& to = packet.toServer ? server : client;
        sendto(packet.toServer ? serverSide : clientSide, packet.bytes.data(), packet.bytes.size(),
               0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        ++counted.sent;
        late.push_back(std::chrono::duration<double, std::micro>(now - packet.due).count());
    }
    held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(sent));
}

void ImpairmentProxy::pump(int waitMs) {
    // Waits to the microsecond for the next packet due, so that the proxy
    // itself adds as little delay as it can.
    auto wait = std::chrono::microseconds(std::int64_t{waitMs} * 1000);
    if (!held.empty()) {
        const auto next =
            std::min_element(held.begin(), held.end(), [](const Held& a, const Held& b) {
                return a.due < b.due;
            })->due;
        const auto untilDue =
            std::chrono::duration_cast<std::chrono::microseconds>(next - Clock::now());
        // A packet due in 3 ms with waitMs 100 gives 3000 us, an overdue one 0. clamp needs waitMs
        // to be at least 0.
        wait = std::clamp(untilDue, std::chrono::microseconds(0), wait);
    }
    timespec timeout{};
    timeout.tv_sec = static_cast<time_t>(wait.count() / 1000000);
    timeout.tv_nsec = static_cast<long>(wait.count() % 1000000) * 1000;
    pollfd sockets[2] = {{clientSide, POLLIN, 0}, {serverSide, POLLIN, 0}};
    ppoll(sockets, 2, &timeout, nullptr);
    // Reading comes before sending so that a packet with no delay can leave in the same pump.
    receive(clientSide, true);
    receive(serverSide, false);
    sendDue();
}
