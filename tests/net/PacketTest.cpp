// What comes off the network is outside input: the decoder takes well-formed
// packets only, and a machine takes inputs only for the seats it holds.
#include "net/NetPeer.h"
#include "net/OnlineMessages.h"
#include "net/Packets.h"
#include "support/Mutations.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Covers ticks 12 to 16 for seats 0 and 2, so a tick holds two inputs in ascending seat order. The
// control values run from 0 to 4 and from 31 down to 27, which touches both ends of the range that
// is valid. The tests below change single bytes of its encoded form and count on exactly two seats
// being set.
InputMessage someInputs() {
    InputMessage message;
    message.ack = 17;
    message.seats = 0b0101;
    message.firstTick = 12;
    for (int t = 0; t < 5; ++t) {
        message.ticks.push_back({{static_cast<std::uint8_t>(t), t % 2 == 0},
                                 {static_cast<std::uint8_t>(31 - t), false}});
    }
    return message;
}

} // namespace

TEST(Packets, ReadBackAsWritten) {
    const InputMessage inputs = someInputs();
    const std::vector<std::uint8_t> bytes = encodeMessage(inputs);
    const std::optional<NetMessage> read = decodeMessage(bytes.data(), bytes.size());
    ASSERT_TRUE(read);
    // std::get throws if the packet came back as another kind of message, so a wrong kind fails
    // here before the fields are compared.
    const auto& back = std::get<InputMessage>(*read);
    EXPECT_EQ(back.ack, 17u);
    EXPECT_EQ(back.seats, 0b0101);
    EXPECT_EQ(back.firstTick, 12u);
    EXPECT_EQ(back.ticks, inputs.ticks);

    // The eight bytes of this hash all differ, so a lost upper half or bytes put together in the
    // wrong order would show; a small number could hide both.
    const std::vector<std::uint8_t> hash = encodeMessage(HashMessage{90, 0x0123456789abcdefull});
    const std::optional<NetMessage> hashRead = decodeMessage(hash.data(), hash.size());
    ASSERT_TRUE(hashRead);
    EXPECT_EQ(std::get<HashMessage>(*hashRead).hash, 0x0123456789abcdefull);
}

// Apart from the first two, each case is a valid packet with one thing changed. The offsets follow
// the encoded layout: byte 5 holds the seats, bytes 6 to 9 the first tick, byte 10 the number of
// ticks and byte 11 the first input. If the layout changes, these offsets must move with it, or a
// case may be refused for a reason other than the one it names.
TEST(Packets, MalformedOnesAreRefused) {
    const std::vector<std::uint8_t> good = encodeMessage(someInputs());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases = {{"empty", {}}, {"unknown kind", {9, 0, 0, 0}}};
    cases.push_back({"truncated", {good.begin(), good.end() - 1}});
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    cases.push_back({"a byte too many", longer});
    std::vector<std::uint8_t> badSeats = good;
    // 0x30 sets two bits, as many as the 0b0101 it replaces, so the number of inputs still fits
    // the packet's length and the seat check itself has to refuse it.
    badSeats[5] = 0x30; // seats past the fourth
    cases.push_back({"seats that do not exist", badSeats});
    std::vector<std::uint8_t> tooMany = good;
    tooMany[10] = static_cast<std::uint8_t>(inputsPerPacket + 1);
    cases.push_back({"more ticks than a packet may carry", tooMany});
    std::vector<std::uint8_t> badInput = good;
    badInput[11] = 0x40; // a control that does not exist
    cases.push_back({"an input out of range", badInput});
    // Ticks count from 1. All four bytes are cleared because the first tick is a 32-bit number;
    // length and inputs stay valid, so the zero alone is the reason to refuse.
    std::vector<std::uint8_t> tickZero = good;
    tickZero[6] = tickZero[7] = tickZero[8] = tickZero[9] = 0;
    cases.push_back({"tick 0", tickZero});
    std::vector<std::uint8_t> state = encodeMessage(StateMessage{60, {1, 2, 3}});
    state[5] = 4; // claims a byte more than it carries
    cases.push_back({"a state longer than its packet", state});
    for (const Case& c : cases) {
        // For the empty case data() may be null and the size is 0, so the decoder has to look at
        // the size before it reads a byte.
        EXPECT_FALSE(decodeMessage(c.bytes.data(), c.bytes.size())) << c.name;
    }
}

// Whatever a decoder makes of a mutated message, what it accepts writes back
// to the very same bytes.
template <typename Decode, typename Encode>
long fuzz(const std::vector<std::vector<std::uint8_t>>& seeds, Decode decode, Encode encode) {
    // The callback gets a message the decoder accepted and the bytes it was read from. The
    // EXPECT_EQ reports a difference to the test, and the returned bool tells the fuzzer of it.
    // This also demands that a message has one encoding: a decoder that ignored a stray bit would
    // write back different bytes and fail.
    return testsupport::fuzzDecoder(seeds, 2026, decode,
                                    [&](const auto& read, const std::vector<std::uint8_t>& bytes) {
                                        EXPECT_EQ(encode(read), bytes);
                                        return encode(read) == bytes;
                                    });
}

TEST(Packets, MutatedPacketsAreRefusedOrReadExactly) {
    const std::vector<std::vector<std::uint8_t>> roundSeeds = {
        encodeMessage(someInputs()), encodeMessage(HashMessage{30, 42}),
        encodeMessage(InputMessage{}), encodeMessage(StateMessage{60, {1, 2, 3}})};
    // The functions are passed by name to template parameters, so adding an overload of either
    // would stop this call from compiling.
    EXPECT_GT(fuzz(roundSeeds, decodeMessage, encodeMessage), 0);

    OnlineLobby lobby;
    // The entries of holder and machine at one index describe the same seat: seat 0 is a person on
    // machine 0, and seat 2 is empty and so has -1 for its machine.
    lobby.holder = {SeatHolder::Person, SeatHolder::Computer, SeatHolder::Empty,
                    SeatHolder::Person};
    lobby.machine = {0, 1, -1, 2};
    lobby.present = {true, true, false};
    lobby.match = true;
    lobby.leader = 1;
    OnlinePlan plan;
    plan.matchSeed = 77;
    plan.lobby = lobby;
    // HelloMessage is there twice, with its last field empty and filled, so both lengths get
    // mutated. RoundMessage carries an already encoded packet as plain payload bytes.
    const std::vector<std::vector<std::uint8_t>> controlSeeds = {
        encodeOnline(HelloMessage{onlineProtocol, "1.2.3", {}}),
        encodeOnline(HelloMessage{onlineProtocol, "1.2.3", "friday-night_2"}),
        encodeOnline(ModeMessage{true, 7}),
        encodeOnline(GoMessage{}),
        encodeOnline(WelcomeMessage{2}),
        encodeOnline(RefusedMessage{Refusal::Playing}),
        encodeOnline(LobbyMessage{lobby}),
        encodeOnline(ClaimMessage{3, SeatHolder::Computer}),
        encodeOnline(StartMessage{plan}),
        encodeOnline(LeftMessage{1}),
        encodeOnline(RoundMessage{4, encodeMessage(someInputs())})};
    // The unchanged seeds must be readable first. A seed the decoder refuses would make nearly all
    // its mutations fail for the same reason and test little.
    for (const auto& seed : controlSeeds) {
        ASSERT_TRUE(decodeOnline(seed.data(), seed.size())) << "a good message is read";
    }
    EXPECT_GT(fuzz(controlSeeds, decodeOnline, encodeOnline), 0);
}

// Inputs and rounds' messages are also read where they lie and written
// without building a message, as a server does thousands of times a
// second: the same bytes either way, and of every mutated packet the same
// ones taken, with the same contents.
TEST(Packets, ReadInPlaceAndWrittenDirectlyAsTheMessagesAre) {
    std::array<std::vector<TankInput>, 4> bySeat;
    for (int t = 0; t < 50; ++t) {
        for (int seat = 0; seat < 4; ++seat) {
            // The remainder keeps controls within 0 to 31: tick index 5 of seat 0 gives 35 % 32 =
            // 3. Neighbouring seats differ by 3, so an encoder that mixed up seats would write
            // other bytes.
            bySeat[seat].push_back(
                {static_cast<std::uint8_t>((t * 7 + seat * 3) % 32), (t + seat) % 3 == 0});
        }
    }
    const std::array<const std::vector<TankInput>*, 4> seats{&bySeat[0], &bySeat[1], &bySeat[2],
                                                             &bySeat[3]};
    struct Case {
        std::uint32_t ack;
        std::uint8_t seats;
        std::uint32_t first;
        std::uint32_t last;
    };
    // Both ends of a range are included: 12 to 16 is five ticks, and a last tick one below the
    // first means none. The cases cover no seats, one seat, gaps between seats, forty ticks of
    // three seats, and all four seats without a tick. The highest tick, 44, must stay within the
    // 50 prepared above.
    const Case cases[] = {{0, 0, 1, 0},
                          {3, 0b0001, 1, 1},
                          {17, 0b0101, 12, 16},
                          {9, 0b1110, 5, 44},
                          {2, 0b1111, 8, 7}};
    std::vector<std::uint8_t> direct(300, 0xee); // written over, whatever it held
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const Case& c : cases) {
        InputMessage message;
        message.ack = c.ack;
        message.seats = c.seats;
        message.firstTick = c.first;
        for (std::uint32_t t = c.first; t <= c.last; ++t) {
            std::vector<TankInput>& tick = message.ticks.emplace_back();
            for (int seat = 0; seat < 4; ++seat) {
                if ((c.seats >> seat) & 1u) {
                    // Tick t lies at index t - 1, so a first tick of 0 would wrap around and read
                    // far outside. Inputs are packed without gaps: with seats 0b0101, seat 2 is
                    // the second entry, not the third.
                    tick.push_back(bySeat[seat][t - 1]);
                }
            }
        }
        encodeInputs(c.ack, c.seats, c.first, c.last, seats, direct);
        // Whole vectors are compared, so encodeInputs must also set the size. The buffer is
        // reused, and the last case is far shorter than the one before it, so leftovers would
        // show.
        EXPECT_EQ(direct, encodeMessage(message))
            << "seats " << int(c.seats) << " from " << c.first;
        seeds.push_back(direct);
    }
    std::vector<std::uint8_t> round;
    encodeRound(6, seeds[2].data(), seeds[2].size(), round);
    EXPECT_EQ(round, encodeOnline(RoundMessage{6, seeds[2]}));

    // The fixed seed gives the same sequence on each run, so the mutation number in a failure
    // message leads back to the same packet.
    std::mt19937 random(2026);
    long taken = 0;
    for (int i = 0; i < 20000; ++i) {
        std::vector<std::uint8_t> bytes = seeds[static_cast<std::size_t>(i) % seeds.size()];
        // Seeds repeat every 5 steps and rounds every 3, so within 15 steps each seed is tried
        // both bare and wrapped in a round.
        const bool asRound = i % 3 == 0;
        if (asRound) {
            // Encoded into a separate buffer, since the payload is read from bytes while the round
            // is being written.
            encodeRound(static_cast<std::uint32_t>(i), bytes.data(), bytes.size(), round);
            bytes = round;
        }
        // A byte or two changed, or the end cut or grown.
        switch (random() % 3) {
        case 0:
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
            bytes[random() % bytes.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            break;
        case 1:
            // The remainder is at most size - 1, so the packet really gets shorter and can become
            // empty.
            bytes.resize(random() % bytes.size());
            break;
        default:
            bytes.push_back(static_cast<std::uint8_t>(random()));
        }
        if (asRound) {
            const std::optional<RoundRead> read = readRound(bytes.data(), bytes.size());
            const std::optional<OnlineMessage> decoded = decodeOnline(bytes.data(), bytes.size());
            // A mutation can turn the packet into another valid kind. get_if then gives null, and
            // the in-place reader must refuse it too. The pointer looks into decoded, which has to
            // outlive it.
            const auto* message = decoded ? std::get_if<RoundMessage>(&*decoded) : nullptr;
            // Stops the test on a difference, so message is known not to be null wherever read
            // holds a value below.
            ASSERT_EQ(read.has_value(), message != nullptr) << "mutation " << i;
            if (read) {
                EXPECT_EQ(read->index, message->index);
                EXPECT_EQ(std::vector<std::uint8_t>(read->payload, read->payload + read->size),
                          message->payload);
                ++taken;
            }
            continue;
        }
        const std::optional<InputsRead> read = readInputs(bytes.data(), bytes.size());
        const std::optional<NetMessage> decoded = decodeMessage(bytes.data(), bytes.size());
        const auto* message = decoded ? std::get_if<InputMessage>(&*decoded) : nullptr;
        ASSERT_EQ(read.has_value(), message != nullptr) << "mutation " << i;
        if (read) {
            EXPECT_EQ(read->ack, message->ack);
            EXPECT_EQ(read->seats, message->seats);
            EXPECT_EQ(read->firstTick, message->firstTick);
            // Checked with ASSERT because the loops below use this count to index the decoded
            // message.
            ASSERT_EQ(static_cast<std::size_t>(read->ticks), message->ticks.size());
            for (int t = 0; t < read->ticks; ++t) {
                // s is the position among the seats the packet carries, not a seat number: with
                // seats 0b0101, s = 1 is seat 2.
                for (int s = 0; s < read->seatsPerTick; ++s) {
                    EXPECT_EQ(
                        read->at(t, s),
                        message->ticks[static_cast<std::size_t>(t)][static_cast<std::size_t>(s)]);
                }
            }
            ++taken;
        }
    }
    // The contents are compared just for accepted packets, so without enough of them the loop
    // would prove little.
    EXPECT_GT(taken, 100) << "some mutations are still good packets";
}

// A machine's packets carry only its own seats: inputs for another's seat,
// from an unknown machine or from garbage are dropped and counted.
TEST(Packets, NobodyDrivesAnothersTank) {
    RoundSimulation round(std::array<bool, 4>{true, true, true, false}, RoundSeed{3, 0});
    // The host is machine 0. The list gives the machine behind each seat, with -1 for the unused
    // seat 3.
    NetPeer host(round, 0, {0, 1, 2, -1}, 3, 2);
    InputMessage forged;
    forged.seats = 0b0001; // the host's own seat, sent by machine 1
    forged.firstTick = 1;
    forged.ticks.push_back({{0x04, false}});
    const std::vector<std::uint8_t> bytes = encodeMessage(forged);
    host.receive(1, bytes.data(), bytes.size());
    forged.seats = 0b0100; // machine 2's seat, sent by machine 1
    const std::vector<std::uint8_t> other = encodeMessage(forged);
    host.receive(1, other.data(), other.size());
    // Well-formed packets for a seat the sender does not hold count as refused; an unknown sender
    // or unreadable bytes count as dropped. Two of each are sent, so a packet counted under the
    // wrong heading fails one of the two checks.
    EXPECT_EQ(host.refusedPackets, 2);
    host.receive(7, bytes.data(), bytes.size());
    const std::uint8_t garbage[] = {1, 2, 3};
    host.receive(1, garbage, sizeof garbage);
    EXPECT_EQ(host.droppedPackets, 2);
    EXPECT_EQ(host.session().knownInputs(1), 0u);
    EXPECT_EQ(host.session().knownInputs(2), 0u);

    forged.seats = 0b0010; // machine 1's own seat: taken
    const std::vector<std::uint8_t> honest = encodeMessage(forged);
    host.receive(1, honest.data(), honest.size());
    EXPECT_EQ(host.session().knownInputs(1), 1u);
}

// The others hear only from the host, and never about their own seats.
TEST(Packets, AMachineTakesOnlyTheHostsWordForTheOthersSeats) {
    RoundSimulation round(std::array<bool, 4>{true, true, true, false}, RoundSeed{3, 0});
    NetPeer peer(round, 1, {0, 1, 2, -1}, 3, 2);
    InputMessage inputs;
    inputs.firstTick = 1;
    inputs.seats = 0b0100; // machine 2's seat, from machine 2 itself
    inputs.ticks.push_back({{0x04, false}});
    const std::vector<std::uint8_t> direct = encodeMessage(inputs);
    peer.receive(2, direct.data(), direct.size());
    // Three seats need three inputs in the tick, so the packet is well formed and is refused for
    // seat 1 alone. The whole packet goes: seat 2, which the host may speak for, gains nothing
    // either.
    inputs.seats = 0b0111; // from the host, but with our own seat among them
    inputs.ticks = {{{0x04, false}, {0x04, false}, {0x04, false}}};
    const std::vector<std::uint8_t> ours = encodeMessage(inputs);
    peer.receive(0, ours.data(), ours.size());
    EXPECT_EQ(peer.refusedPackets, 2);
    EXPECT_EQ(peer.session().knownInputs(2), 0u);

    inputs.seats = 0b0101; // every seat but ours, from the host: taken
    inputs.ticks = {{{0x04, false}, {0x01, true}}};
    const std::vector<std::uint8_t> relayed = encodeMessage(inputs);
    peer.receive(0, relayed.data(), relayed.size());
    EXPECT_EQ(peer.session().knownInputs(0), 1u);
    EXPECT_EQ(peer.session().knownInputs(2), 1u);
    // The second input of the tick belongs to seat 2, and it alone has fire pressed, so this fails
    // if the inputs were handed to the seats in the wrong order.
    EXPECT_TRUE(peer.session().inputsOf(2)[0].firePressed);
    // And it sends nobody but the host anything.
    EXPECT_TRUE(peer.packetsFor(2).empty());
    EXPECT_FALSE(peer.packetsFor(0).empty());
}
