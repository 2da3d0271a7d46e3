/*
 * Carries game announcements over the local network: LanAnnouncer encodes and broadcasts one at a
 * limited rate, and LanListener receives datagrams, decodes them and keeps a list of the games
 * heard lately. Encoding and decoding share one byte layout and one set of checks, so only what
 * could have been encoded is accepted. Both classes own an ENet socket held as an integer, with
 * noSocket() marking its absence, and without one nothing is sent or received. No thread runs
 * here: the work happens inside update() and poll(), which must be called regularly.
 */
#include "net/LanBeacon.h"

#include "app/BuildInfo.h"

#include <algorithm>
#include <array>
#include <enet/enet.h>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// "BRKL", then the layout's own version: a later layout takes a new number
// and older games drop it rather than misread it.
constexpr std::array<std::uint8_t, 4> magic = {'B', 'R', 'K', 'L'};
constexpr std::uint8_t layoutVersion = 1;
constexpr int mostPlayers = 4;
// Magic, layout, players, port, and the two lengths.
constexpr std::size_t fixedBytes = magic.size() + 1 + 1 + 2 + 1 + 1;
// 10 + 63 + 15 = 88 bytes. Either text length fits the single byte the layout gives it.
constexpr std::size_t largestDatagram = fixedBytes + longestAnnouncedName + longestAnnouncedVersion;
const char* const fallbackName = "Brakmoor";

// ENet needs setting up once per process (on Windows it starts the socket
// library, which counts its users, so a second start elsewhere is harmless).
bool enetReady() {
    // The static keeps the first call's result, so a failed start is remembered and not tried
    // again.
    static const bool ready = enet_initialize() == 0;
    return ready;
}

ENetSocket handleOf(std::intptr_t socket) {
    return static_cast<ENetSocket>(socket);
}

std::intptr_t noSocket() {
    return static_cast<std::intptr_t>(ENET_SOCKET_NULL);
}

// Where char is signed, bytes above 0x7f are negative and fail the first comparison.
bool printable(char c) {
    return c >= 0x20 && c <= 0x7e;
}

// Printable ASCII, not empty, no longer than `limit`, and with no space at
// either end (where nobody could see it).
bool fitText(const std::string& text, std::size_t limit) {
    // Emptiness is tested first because front() and back() are undefined on an empty string.
    return !text.empty() && text.size() <= limit && text.front() != ' ' && text.back() != ' ' &&
           std::all_of(text.begin(), text.end(), printable);
}

std::intptr_t datagramSocket() {
    if (!enetReady()) {
        return noSocket();
    }
    const ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (socket == ENET_SOCKET_NULL) {
        return noSocket();
    }
    // Without this, a read with nothing waiting would block, and poll() would stall its caller.
    enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
    return static_cast<std::intptr_t>(socket);
}

} // namespace

std::vector<std::uint8_t> encodeAnnouncement(const LanAnnouncement& announcement) {
    // Checked before anything is written, because the one-byte casts below would silently cut
    // larger values: a length of 300 would go out as 44.
    if (!fitText(announcement.name, longestAnnouncedName) ||
        !fitText(announcement.version, longestAnnouncedVersion) || announcement.players < 0 ||
        announcement.players > mostPlayers || announcement.port == 0) {
        return {};
    }
    std::vector<std::uint8_t> bytes(magic.begin(), magic.end());
    bytes.push_back(layoutVersion);
    bytes.push_back(static_cast<std::uint8_t>(announcement.players));
    // High byte first, whatever the machine's own order: port 0x1234 is sent as 0x12, 0x34.
    bytes.push_back(static_cast<std::uint8_t>(announcement.port >> 8));
    bytes.push_back(static_cast<std::uint8_t>(announcement.port & 0xff));
    bytes.push_back(static_cast<std::uint8_t>(announcement.name.size()));
    bytes.insert(bytes.end(), announcement.name.begin(), announcement.name.end());
    bytes.push_back(static_cast<std::uint8_t>(announcement.version.size()));
    bytes.insert(bytes.end(), announcement.version.begin(), announcement.version.end());
    return bytes;
}

std::optional<LanAnnouncement> decodeAnnouncement(const std::uint8_t* data, std::size_t size) {
    // The size test comes before the magic comparison and the fixed reads, since it guarantees
    // that data[0] to data[9] exist.
    if (data == nullptr || size < fixedBytes || size > largestDatagram ||
        !std::equal(magic.begin(), magic.end(), data) || data[4] != layoutVersion) {
        return std::nullopt;
    }
    LanAnnouncement announcement;
    announcement.players = data[5];
    announcement.port = static_cast<std::uint16_t>((data[6] << 8) | data[7]);
    std::size_t at = 8;
    // at is 9 after this read and size is at least 10, so size - at - 1 cannot wrap below zero. A
    // 20-byte datagram leaves room for a name of at most 10 bytes, with one more kept for the
    // version's length.
    const std::size_t nameLength = data[at++];
    // The name, then the version's length and the version: exactly to the end.
    if (nameLength > size - at - 1) {
        return std::nullopt;
    }
    announcement.name.assign(reinterpret_cast<const char*>(data + at), nameLength);
    at += nameLength;
    const std::size_t versionLength = data[at++];
    // Equality refuses trailing bytes as well as missing ones.
    if (versionLength != size - at) {
        return std::nullopt;
    }
    announcement.version.assign(reinterpret_cast<const char*>(data + at), versionLength);
    // Whatever encodes is well formed; this refuses the rest.
    if (encodeAnnouncement(announcement).size() != size) {
        return std::nullopt;
    }
    return announcement;
}

std::string machineName() {
    // Zero-filled and offered one byte short, so the text still ends in a null if gethostname cuts
    // a long name without adding one.
    std::array<char, 256> buffer{};
    std::string name;
    if (enetReady() && gethostname(buffer.data(), buffer.size() - 1) == 0) {
        // Dropping each space and stopping at the length limit makes the result pass fitText. If
        // nothing is left, the fallback name is used.
        for (const char c : std::string(buffer.data())) {
            if (name.size() < longestAnnouncedName && printable(c) && c != ' ') {
                name += c;
            }
        }
    }
    return name.empty() ? fallbackName : name;
}

std::int64_t steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

LanAnnouncer::LanAnnouncer(std::uint16_t gamePort)
    : LanAnnouncer(gamePort, steadyMilliseconds, discoveryPort) {}

LanAnnouncer::LanAnnouncer(std::uint16_t gamePort, LanClock clock, std::uint16_t toPort)
    : gamePort(gamePort), clock(clock ? std::move(clock) : LanClock(steadyMilliseconds)),
      toPort(toPort), socket(datagramSocket()) {
    if (socket != noSocket()) {
        // The system refuses sends to the broadcast address unless the socket has this option.
        enet_socket_set_option(handleOf(socket), ENET_SOCKOPT_BROADCAST, 1);
    }
}

LanAnnouncer::~LanAnnouncer() {
    if (socket != noSocket()) {
        enet_socket_destroy(handleOf(socket));
    }
}

bool LanAnnouncer::alsoSendTo(const std::string& ipv4, std::uint16_t port) {
    ENetAddress address{};
    // Takes only a numeric address, so no name lookup can hold up the caller.
    if (!enetReady() || port == 0 || enet_address_set_host_ip(&address, ipv4.c_str()) != 0) {
        return false;
    }
    extraTargets.emplace_back(address.host, port);
    return true;
}

void LanAnnouncer::update(const std::string& name, int players) {
    const std::int64_t now = clock();
    // lastSent is empty at first, so the first call sends at once. After a send at 5000, a call at
    // 5999 returns and one at 6000 sends.
    if (socket == noSocket() || (lastSent && now - *lastSent < intervalMs)) {
        return;
    }
    // Set before encoding, so an announcement that cannot be encoded also waits out the interval.
    lastSent = now;
    const std::vector<std::uint8_t> bytes =
        encodeAnnouncement({fitText(name, longestAnnouncedName) ? name : machineName(),
                            std::clamp(players, 0, mostPlayers), gamePort, gameVersion()});
    // The name and player count were made valid above, so only a port of 0 or an unfit version
    // ends here.
    if (bytes.empty()) {
        return;
    }
    ENetBuffer buffer;
    buffer.data = const_cast<std::uint8_t*>(bytes.data());
    buffer.dataLength = bytes.size();
    std::vector<ENetAddress> targets;
    targets.push_back({ENET_HOST_BROADCAST, toPort});
    for (const auto& [host, port] : extraTargets) {
        targets.push_back({host, port});
    }
    // A network without broadcast refuses the first; the others still go.
    for (const ENetAddress& target : targets) {
        enet_socket_send(handleOf(socket), &target, &buffer, 1);
    }
    // Counts one per round, however many targets it went to.
    ++sentCount;
}

LanListener::LanListener(std::uint16_t port, LanClock clock)
    : clock(clock ? std::move(clock) : LanClock(steadyMilliseconds)), socket(datagramSocket()) {
    if (socket == noSocket()) {
        return;
    }
    // Two games on one machine may both listen; each hears the broadcasts.
    enet_socket_set_option(handleOf(socket), ENET_SOCKOPT_REUSEADDR, 1);
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    // Asking the socket for its address gives the real port when port 0 was passed and the system
    // chose one.
    ENetAddress bound{};
    if (enet_socket_bind(handleOf(socket), &address) != 0 ||
        enet_socket_get_address(handleOf(socket), &bound) != 0) {
        enet_socket_destroy(handleOf(socket));
        // Cleared so that the destructor does not destroy the socket a second time and listening()
        // gives false.
        socket = noSocket();
        return;
    }
    boundPort = bound.port;
}

LanListener::~LanListener() {
    if (socket != noSocket()) {
        enet_socket_destroy(handleOf(socket));
    }
}

bool LanListener::listening() const {
    return socket != noSocket();
}

std::uint16_t LanListener::port() const {
    return boundPort;
}

const std::vector<LanGame>& LanListener::poll() {
    const std::int64_t now = clock();
    if (listening()) {
        // One byte more than the largest announcement, so an oversized
        // datagram shows as such rather than passing cut short.
        std::array<std::uint8_t, largestDatagram + 1> data{};
        for (int read = 0; read < datagramsPerPoll; ++read) {
            ENetAddress from{};
            ENetBuffer buffer;
            buffer.data = data.data();
            buffer.dataLength = data.size();
            const int length = enet_socket_receive(handleOf(socket), &from, &buffer, 1);
            if (length == 0) {
                break;
            }
            const std::optional<LanAnnouncement> announcement =
                length < 0 ? std::nullopt
                           : decodeAnnouncement(data.data(), static_cast<std::size_t>(length));
            if (!announcement) {
                // A datagram too long for the buffer is cut short (-2, or
                // longer than any announcement); -1 is the socket's error.
                ++malformedCount;
                if (length == -1) {
                    break;
                }
                continue;
            }
            std::array<char, 64> ip{};
            if (enet_address_get_host_ip(&from, ip.data(), ip.size()) != 0) {
                continue;
            }
            const std::string host = ip.data();
            // A game is identified by sender address and announced port, so two games on one
            // machine stay apart and a repeat refreshes its entry in place. That refresh works
            // even when the list is full.
            const auto same = std::find_if(heard.begin(), heard.end(), [&](const LanGame& game) {
                return game.host == host && game.announcement.port == announcement->port;
            });
            if (same != heard.end()) {
                same->announcement = *announcement;
                same->heardAtMs = now;
            } else if (heard.size() < mostGames) {
                heard.push_back({*announcement, host, now});
            }
        }
    }
    // Runs after the reading, so a game refreshed in this call is kept. Silence of exactly 3000 ms
    // still counts as present; 3001 does not.
    heard.erase(
        std::remove_if(heard.begin(), heard.end(),
                       [now](const LanGame& game) { return now - game.heardAtMs > forgetAfterMs; }),
        heard.end());
    // The reference is to the listener's own list, which the next poll() may change.
    return heard;
}
