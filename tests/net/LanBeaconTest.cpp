#include "net/LanBeacon.h"

#include "app/BuildInfo.h"
#include "support/Mutations.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <enet/enet.h>

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const LanAnnouncement sample{"games-pc", 2, 27272, "1.1.0"};

// Polls until `done` holds or a generous while has passed; datagrams over
// loopback arrive at once, but not within the same call.
template <typename Done> void pollUntil(LanListener& listener, Done done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done(listener.poll()) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A plain socket that sends whatever it is given to the listener.
class RawSender {
public:
    RawSender() : socket(enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM)) {}
    ~RawSender() { enet_socket_destroy(socket); }
    void send(const Bytes& bytes, std::uint16_t port) {
        ENetAddress to{};
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = port;
        ENetBuffer buffer;
        buffer.data = const_cast<std::uint8_t*>(bytes.data());
        buffer.dataLength = bytes.size();
        enet_socket_send(socket, &to, &buffer, 1);
    }

private:
    ENetSocket socket;
};

const LanGame* fromLoopback(const std::vector<LanGame>& games, std::uint16_t port) {
    for (const LanGame& game : games) {
        if (game.host == "127.0.0.1" && game.announcement.port == port) {
            return &game;
        }
    }
    return nullptr;
}

} // namespace

TEST(LanBeacon, AnnouncementsReadBackAndAnythingElseIsRefused) {
    const Bytes good = encodeAnnouncement(sample);
    ASSERT_FALSE(good.empty());
    const std::optional<LanAnnouncement> read = decodeAnnouncement(good.data(), good.size());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "games-pc");
    EXPECT_EQ(read->players, 2);
    EXPECT_EQ(read->port, 27272);
    EXPECT_EQ(read->version, "1.1.0");

    // What the encoder refuses to write.
    const LanAnnouncement unwritable[] = {
        {"", 2, 27272, "1.1.0"},
        {std::string(longestAnnouncedName + 1, 'n'), 2, 27272, "1.1.0"},
        {"tab\there", 2, 27272, "1.1.0"},
        {" padded", 2, 27272, "1.1.0"},
        {"caf\xc3\xa9", 2, 27272, "1.1.0"},
        {"pc", 5, 27272, "1.1.0"},
        {"pc", -1, 27272, "1.1.0"},
        {"pc", 2, 0, "1.1.0"},
        {"pc", 2, 27272, ""},
        {"pc", 2, 27272, std::string(longestAnnouncedVersion + 1, '1')},
    };
    for (const LanAnnouncement& announcement : unwritable) {
        EXPECT_TRUE(encodeAnnouncement(announcement).empty()) << '"' << announcement.name << '"';
    }
    const LanAnnouncement longest{std::string(longestAnnouncedName, 'n'), 4, 1,
                                  std::string(longestAnnouncedVersion, '9')};
    const Bytes longestBytes = encodeAnnouncement(longest);
    EXPECT_TRUE(decodeAnnouncement(longestBytes.data(), longestBytes.size()));

    // What the decoder refuses to read: byte 8 is the name's length, the
    // version's length follows the name.
    const auto changed = [&good](std::size_t at, std::uint8_t value) {
        Bytes bytes = good;
        bytes[at] = value;
        return bytes;
    };
    Bytes longer = good;
    longer.push_back('x');
    const Bytes shorter(good.begin(), good.end() - 1);
    const std::size_t versionLengthAt = 9 + sample.name.size();
    const Bytes malformed[] = {
        {},
        Bytes(good.begin(), good.begin() + 9),
        changed(0, 'b'), // magic
        changed(4, 2),   // a layout from another version
        changed(5, 5),   // five players
        changed(8, 0),   // empty name
        changed(8, 200), // name past the end
        changed(8, static_cast<std::uint8_t>(sample.name.size() + 1)),
        changed(9, 0x07),            // a control character in the name
        changed(9, 0xe9),            // not ASCII
        changed(versionLengthAt, 0), // empty version
        changed(versionLengthAt, 6), // version past the end
        longer,
        shorter,
    };
    for (const Bytes& bytes : malformed) {
        EXPECT_FALSE(decodeAnnouncement(bytes.data(), bytes.size()))
            << "a datagram of " << bytes.size() << " bytes";
    }
    Bytes portZero = good;
    portZero[6] = portZero[7] = 0;
    EXPECT_FALSE(decodeAnnouncement(portZero.data(), portZero.size()));
    EXPECT_FALSE(decodeAnnouncement(nullptr, 0));
}

// Deterministic mutations of good announcements: flipped bits, cut and grown
// datagrams, random bytes. The decoder never reads past the end, and what it
// accepts is well formed and writes back to the very same bytes.
TEST(LanBeacon, MutatedAnnouncementsAreRefusedOrReadExactly) {
    const std::vector<Bytes> seeds = {
        encodeAnnouncement(sample),
        encodeAnnouncement({"x", 0, 1, "9"}),
        encodeAnnouncement({std::string(longestAnnouncedName, '~'), 4, 65535,
                            std::string(longestAnnouncedVersion, '.')}),
    };
    const long accepted = testsupport::fuzzDecoder(
        seeds, 27273, decodeAnnouncement, [](const LanAnnouncement& read, const Bytes& bytes) {
            EXPECT_LE(read.players, 4);
            EXPECT_NE(read.port, 0);
            EXPECT_EQ(encodeAnnouncement(read), bytes);
            return read.players <= 4 && read.port != 0 && encodeAnnouncement(read) == bytes;
        });
    EXPECT_GT(accepted, 0);
}

// A host announces at most once a second by its clock; a listener hears it
// over loopback and forgets it three seconds after it last heard it.
TEST(LanBeacon, AnnouncedGamesAreHeardAndForgottenWhenQuiet) {
    std::int64_t listenerNow = 50000;
    LanListener listener(0, [&listenerNow] { return listenerNow; });
    ASSERT_TRUE(listener.listening());
    ASSERT_NE(listener.port(), 0);

    std::int64_t hostNow = 0;
    const std::uint16_t gamePort = 31000;
    LanAnnouncer announcer(
        gamePort, [&hostNow] { return hostNow; }, listener.port());
    ASSERT_TRUE(announcer.alsoSendTo("127.0.0.1", listener.port()));
    EXPECT_FALSE(announcer.alsoSendTo("not an address", listener.port()));

    listener.poll();
    EXPECT_EQ(announcer.sent(), 0) << "nothing goes out before the first update";
    announcer.update("host-one", 3);
    EXPECT_EQ(announcer.sent(), 1);
    pollUntil(listener, [&](const std::vector<LanGame>& games) {
        return fromLoopback(games, gamePort) != nullptr;
    });
    const LanGame* game = fromLoopback(listener.games(), gamePort);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->announcement.name, "host-one");
    EXPECT_EQ(game->announcement.players, 3);
    EXPECT_EQ(game->announcement.version, gameVersion());
    EXPECT_EQ(toString(game->address()), "127.0.0.1:31000");

    hostNow = 999;
    announcer.update("host-one", 4);
    EXPECT_EQ(announcer.sent(), 1) << "a second has not passed";
    hostNow = 1000;
    announcer.update("host-one", 4);
    EXPECT_EQ(announcer.sent(), 2);
    listenerNow += 2000;
    pollUntil(listener, [&](const std::vector<LanGame>& games) {
        const LanGame* heard = fromLoopback(games, gamePort);
        return heard && heard->announcement.players == 4;
    });
    game = fromLoopback(listener.games(), gamePort);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->announcement.players, 4) << "the same game, brought up to date";
    EXPECT_EQ(std::count_if(listener.games().begin(), listener.games().end(),
                            [](const LanGame& g) { return g.host == "127.0.0.1"; }),
              1);

    listenerNow += LanListener::forgetAfterMs;
    EXPECT_NE(fromLoopback(listener.poll(), gamePort), nullptr) << "three seconds is not older";
    listenerNow += 1;
    EXPECT_EQ(fromLoopback(listener.poll(), gamePort), nullptr);
    EXPECT_EQ(listener.malformed(), 0);
}

// Whatever arrives on the port is outside input: garbage is counted and
// dropped, and a flood of games from one machine lists no more than the
// limit.
TEST(LanBeacon, GarbageIsCountedAndAFloodIsBounded) {
    LanListener listener(0, [] { return std::int64_t{0}; });
    ASSERT_TRUE(listener.listening());
    RawSender sender;
    const Bytes good = encodeAnnouncement(sample);
    Bytes wrongMagic = good;
    wrongMagic[0] = 'X';
    const Bytes garbage[] = {Bytes{1, 2, 3}, wrongMagic, Bytes(good.begin(), good.end() - 1),
                             Bytes(2000, 0x42)};
    for (const Bytes& bytes : garbage) {
        sender.send(bytes, listener.port());
    }
    pollUntil(listener, [&](const std::vector<LanGame>&) { return listener.malformed() >= 4; });
    EXPECT_EQ(listener.malformed(), 4);
    EXPECT_TRUE(listener.games().empty());

    for (std::uint16_t port = 1; port <= LanListener::mostGames + 8; ++port) {
        LanAnnouncement announcement = sample;
        announcement.port = port;
        sender.send(encodeAnnouncement(announcement), listener.port());
    }
    pollUntil(listener, [&](const std::vector<LanGame>& games) {
        return games.size() >= LanListener::mostGames;
    });
    // Give the rest of the flood its chance to be (wrongly) taken in.
    for (int i = 0; i < 5; ++i) {
        listener.poll();
    }
    EXPECT_EQ(listener.games().size(), LanListener::mostGames);
    EXPECT_EQ(listener.games().front().announcement.port, 1) << "kept in the order first heard";
}
