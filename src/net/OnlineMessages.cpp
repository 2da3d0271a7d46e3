/*
 * Turns the messages that set up and steer an online game into bytes and back, a kind byte first
 * and then the fields in a fixed order. encodeOnline checks no ranges and only shortens long
 * names; decodeOnline does the checking and gives nothing at the first bad value. Lobby and start
 * messages share writeLobby and readLobby, so those two have to change together. A round's payload
 * passes through as plain bytes: encodeRound and readRound handle it without building a message,
 * and decodeOnline itself goes through readRound.
 */
#include "net/OnlineMessages.h"

#include "app/CommandLine.h"
#include "game/StateCoding.h"
#include "net/Packets.h"

#include <algorithm>

namespace {

// These values go over the wire and count up from 10, so startKind is 15 and backKind 20. A kind
// inserted in the middle renumbers those after it, and machines with the old numbers would misread
// them. They lie above the kinds 1 to 3 that Packets.cpp puts in its own first byte.
enum Kind : std::uint8_t {
    helloKind = 10,
    welcomeKind,
    refusedKind,
    lobbyKind,
    claimKind,
    startKind,
    leftKind,
    roundKind,
    modeKind,
    goKind,
    backKind,
};
// The encoder cuts a version to this length and the decoder refuses a longer one, so both ends
// must agree on it.
constexpr std::size_t longestVersion = 40;
// Stands for -1, which an unsigned byte cannot hold. It cannot be mistaken for a machine, since
// machine numbers stay below mostMachineNumbers.
constexpr std::uint8_t nobody = 0xff;
// Bounds the wins a match is played to and also the wins each seat brings into a start message.
constexpr int mostTarget = 99;
// A powerup pace is a number of ticks: anything past an hour is not ours.
constexpr std::int32_t longestPace = 60 * 60 * 60;
// A round's message is at most a state and its header.
constexpr std::uint32_t largestPayload = largestState + 64;
// A round's message: its kind, its round and its payload's length.
constexpr std::size_t roundHeader = 9;

// Nothing in the bytes names a field, so this order must be the one readLobby reads in. A start
// message has more fields after its lobby; the machine count written here is what tells the reader
// where the lobby ends.
void writeLobby(StateWriter& out, const OnlineLobby& lobby) {
    for (int seat = 0; seat < 4; ++seat) {
        out.u8(static_cast<std::uint8_t>(lobby.holder[seat]));
        out.u8(lobby.machine[seat] < 0 ? nobody : static_cast<std::uint8_t>(lobby.machine[seat]));
    }
    out.boolean(lobby.match);
    out.u8(static_cast<std::uint8_t>(lobby.target));
    out.u8(static_cast<std::uint8_t>(lobby.present.size()));
    for (std::size_t machine = 0; machine < lobby.present.size(); ++machine) {
        out.boolean(lobby.present[machine]);
        // `watching` may be shorter than `present`; a missing entry goes out as false, so the
        // reader gets two flags for each machine.
        out.boolean(machine < lobby.watching.size() && lobby.watching[machine]);
    }
    out.u8(lobby.leader < 0 ? nobody : static_cast<std::uint8_t>(lobby.leader));
}

// Fills `lobby` as it reads, so after false it is half written and the caller has to drop it. It
// does not ask whether the input is at its end, because a start message goes on after the lobby.
bool readLobby(StateReader& in, OnlineLobby& lobby) {
    for (int seat = 0; seat < 4; ++seat) {
        const std::uint8_t holder = in.u8();
        const std::uint8_t machine = in.u8();
        // Checked before the cast, which would turn any byte into a SeatHolder without complaint.
        if (holder > static_cast<std::uint8_t>(SeatHolder::Computer)) {
            return false;
        }
        lobby.holder[seat] = static_cast<SeatHolder>(holder);
        lobby.machine[seat] = machine == nobody ? -1 : machine;
        // A seat is held by a machine exactly when something holds it.
        if ((lobby.holder[seat] == SeatHolder::Empty) != (lobby.machine[seat] < 0)) {
            return false;
        }
    }
    lobby.match = in.boolean();
    lobby.target = in.u8();
    const int machines = in.u8();
    // Checked before the lists are sized by it, so a packet cannot ask for more than
    // mostMachineNumbers entries. At least one is needed because machine 0, the host, is in the
    // list.
    if (lobby.target < 1 || lobby.target > mostTarget || machines < 1 ||
        machines > mostMachineNumbers) {
        return false;
    }
    lobby.present.assign(static_cast<std::size_t>(machines), false);
    lobby.watching.assign(static_cast<std::size_t>(machines), false);
    for (std::size_t machine = 0; machine < lobby.present.size(); ++machine) {
        lobby.present[machine] = in.boolean();
        lobby.watching[machine] = in.boolean();
    }
    const std::uint8_t leader = in.u8();
    lobby.leader = leader == nobody ? -1 : leader;
    // The leader must be a number in the list or -1: with 3 machines, 2 passes and 3 is refused.
    if (lobby.leader >= machines) {
        return false;
    }
    // The seats come before the machine count and the watching flags in the bytes, so their owners
    // can only be checked against these now.
    for (int seat = 0; seat < 4; ++seat) {
        const int holder = lobby.machine[seat];
        // Nobody who only watches holds a seat.
        if (holder >= machines ||
            (holder >= 0 && lobby.watching[static_cast<std::size_t>(holder)])) {
            return false;
        }
    }
    return !in.failed();
}

} // namespace

// Seats played by the computer count as taken too.
int OnlineLobby::seatsTaken() const {
    int taken = 0;
    for (SeatHolder seat : holder) {
        taken += seat != SeatHolder::Empty ? 1 : 0;
    }
    return taken;
}

// The leaver's entry stays in the list, marked as gone, so the numbers of the others do not shift.
// Machine 0 is never marked as gone. If machine 2 held seats 1 and 3, both end up with machine 0
// and Computer. The leader is not changed here.
void OnlineLobby::handOverSeatsOf(int leaver) {
    if (leaver > 0 && leaver < static_cast<int>(present.size())) {
        present[static_cast<std::size_t>(leaver)] = false;
    }
    for (int seat = 0; seat < 4; ++seat) {
        if (machine[seat] == leaver) {
            machine[seat] = 0;
            holder[seat] = SeatHolder::Computer;
        }
    }
}

// Marks by seat what seatsTaken counts, so a computer's seat is true as well.
std::array<bool, 4> OnlineLobby::joined() const {
    std::array<bool, 4> seats{};
    for (int seat = 0; seat < 4; ++seat) {
        seats[seat] = holder[seat] != SeatHolder::Empty;
    }
    return seats;
}

// There is no default case, so that a compiler can warn when a new Refusal has no text; the last
// return serves a value outside the enum.
std::string describe(Refusal refusal) {
    switch (refusal) {
    case Refusal::Full:
        return "the game is full";
    case Refusal::Playing:
        return "the game has already started";
    case Refusal::Version:
        return "the host plays another version of the game";
    }
    return "the host refused";
}

std::vector<std::uint8_t> encodeOnline(const OnlineMessage& message) {
    std::vector<std::uint8_t> bytes;
    StateWriter out(bytes);
    if (const auto* hello = std::get_if<HelloMessage>(&message)) {
        out.u8(helloKind);
        out.u32(hello->protocol);
        // The length sent is the one after cutting, for the room below as well. Sending the full
        // size with fewer characters would make the reader take the next fields for text.
        const std::size_t length = std::min(hello->version.size(), longestVersion);
        out.u8(static_cast<std::uint8_t>(length));
        for (std::size_t i = 0; i < length; ++i) {
            out.u8(static_cast<std::uint8_t>(hello->version[i]));
        }
        const std::size_t roomLength = std::min(hello->room.size(), longestRoomName);
        out.u8(static_cast<std::uint8_t>(roomLength));
        for (std::size_t i = 0; i < roomLength; ++i) {
            out.u8(static_cast<std::uint8_t>(hello->room[i]));
        }
        out.boolean(hello->watch);
        out.u64(hello->rejoin);
    } else if (const auto* welcome = std::get_if<WelcomeMessage>(&message)) {
        out.u8(welcomeKind);
        out.u8(welcome->machine);
        out.boolean(welcome->watching);
        out.u64(welcome->rejoin);
    } else if (const auto* refused = std::get_if<RefusedMessage>(&message)) {
        out.u8(refusedKind);
        out.u8(static_cast<std::uint8_t>(refused->why));
    } else if (const auto* lobby = std::get_if<LobbyMessage>(&message)) {
        out.u8(lobbyKind);
        writeLobby(out, lobby->lobby);
    } else if (const auto* claim = std::get_if<ClaimMessage>(&message)) {
        out.u8(claimKind);
        out.u8(claim->seat);
        out.u8(static_cast<std::uint8_t>(claim->holder));
    } else if (const auto* start = std::get_if<StartMessage>(&message)) {
        out.u8(startKind);
        out.u32(start->plan.matchSeed);
        writeLobby(out, start->plan.lobby);
        const DropPace& pace = start->plan.pace;
        // decodeOnline lists the same four fields in the same order; the two lists must stay
        // alike.
        for (int value : {pace.firstBase, pace.firstRange, pace.laterBase, pace.laterRange}) {
            out.i32(value);
        }
        out.u32(start->round);
        for (int wins : start->wins) {
            out.u8(static_cast<std::uint8_t>(wins));
        }
    } else if (const auto* left = std::get_if<LeftMessage>(&message)) {
        out.u8(leftKind);
        out.u8(left->machine);
    } else if (const auto* mode = std::get_if<ModeMessage>(&message)) {
        out.u8(modeKind);
        out.boolean(mode->match);
        out.u8(mode->target);
    } else if (std::holds_alternative<GoMessage>(message)) {
        out.u8(goKind);
    } else if (const auto* back = std::get_if<BackMessage>(&message)) {
        out.u8(backKind);
        out.u8(back->machine);
        out.u32(back->round);
        // All four seats are sent, empty ones too, so the position tells the seat and no count is
        // needed.
        for (SeatHolder holder : back->holder) {
            out.u8(static_cast<std::uint8_t>(holder));
        }
    } else {
        // Whatever has no branch above ends here, and std::get throws unless it is a RoundMessage.
        // A new kind of message therefore needs its own branch before this one.
        const auto& round = std::get<RoundMessage>(message);
        out.u8(roundKind);
        out.u32(round.index);
        out.u32(static_cast<std::uint32_t>(round.payload.size()));
        for (std::uint8_t byte : round.payload) {
            out.u8(byte);
        }
    }
    out.finish();
    return bytes;
}

// Must keep the layout of the RoundMessage branch in encodeOnline, since readRound reads both.
// `payload` must not lie inside `out`, which is overwritten while it is read.
void encodeRound(std::uint32_t index, const std::uint8_t* payload, std::size_t size,
                 std::vector<std::uint8_t>& out) {
    StateWriter writer(out);
    writer.u8(roundKind);
    writer.u32(index);
    writer.u32(static_cast<std::uint32_t>(size));
    for (std::size_t i = 0; i < size; ++i) {
        writer.u8(payload[i]);
    }
    writer.finish();
}

// Copies nothing: the payload points into `data` and is good only while that buffer lives
// unchanged. An empty payload is allowed and gives a size of 0.
std::optional<RoundRead> readRound(const std::uint8_t* data, std::size_t size) {
    StateReader in(data, size);
    if (in.u8() != roundKind) {
        return std::nullopt;
    }
    RoundRead round;
    round.index = in.u32();
    const std::uint32_t length = in.u32();
    // The failed reads are asked about first: with fewer than nine bytes the unsigned subtraction
    // would wrap to a huge number. The length must match exactly, so 12 bytes need a length of 3,
    // and one byte more or less is refused.
    if (in.failed() || length > largestPayload || length != size - roundHeader) {
        return std::nullopt;
    }
    round.payload = data + roundHeader;
    round.size = length;
    return round;
}

// Each case checks its own values and leaves at once on a bad one. Those that break out of the
// switch still have to pass the test after it for missing or surplus bytes.
std::optional<OnlineMessage> decodeOnline(const std::uint8_t* data, std::size_t size) {
    StateReader in(data, size);
    std::optional<OnlineMessage> message;
    switch (in.u8()) {
    case helloKind: {
        HelloMessage hello;
        hello.protocol = in.u32();
        const std::size_t length = in.u8();
        if (length > longestVersion) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < length; ++i) {
            const std::uint8_t c = in.u8();
            // Only printable ASCII is taken, so a version holds no control characters when it is
            // shown or logged.
            if (c < 0x20 || c > 0x7e) {
                return std::nullopt;
            }
            hello.version.push_back(static_cast<char>(c));
        }
        const std::size_t roomLength = in.u8();
        // The length comes from one byte, so up to 255 characters are gathered before isRoomName
        // judges them. Asking about failed reads ends the loop early when the packet is cut short.
        for (std::size_t i = 0; i < roomLength && !in.failed(); ++i) {
            hello.room.push_back(static_cast<char>(in.u8()));
        }
        // No room (a game hosted on a player's machine) or a proper name.
        if (!hello.room.empty() && !isRoomName(hello.room)) {
            return std::nullopt;
        }
        hello.watch = in.boolean();
        hello.rejoin = in.u64();
        // One comes back to play, not to watch.
        if (hello.watch && hello.rejoin != 0) {
            return std::nullopt;
        }
        message = hello;
        break;
    }
    case welcomeKind: {
        const std::uint8_t machine = in.u8();
        const bool watching = in.boolean();
        const std::uint64_t rejoin = in.u64();
        // Machine 0 is the host, so a newcomer gets 1 to 15. One that watches gets no number to
        // come back with, in line with the hello, which refuses watching and rejoining together.
        if (machine < 1 || machine >= mostMachineNumbers || (watching && rejoin != 0)) {
            return std::nullopt;
        }
        message = WelcomeMessage{machine, watching, rejoin};
        break;
    }
    case refusedKind: {
        const std::uint8_t why = in.u8();
        // Refusal starts at 1, so unlike a SeatHolder it needs a check at the lower end too: 0 is
        // refused.
        if (why < static_cast<std::uint8_t>(Refusal::Full) ||
            why > static_cast<std::uint8_t>(Refusal::Version)) {
            return std::nullopt;
        }
        message = RefusedMessage{static_cast<Refusal>(why)};
        break;
    }
    case lobbyKind: {
        LobbyMessage lobby;
        if (!readLobby(in, lobby.lobby)) {
            return std::nullopt;
        }
        message = lobby;
        break;
    }
    case claimKind: {
        ClaimMessage claim;
        claim.seat = in.u8();
        const std::uint8_t holder = in.u8();
        // The seat is bounded so that it can index the arrays of four. Empty is a valid holder
        // here.
        if (claim.seat >= 4 || holder > static_cast<std::uint8_t>(SeatHolder::Computer)) {
            return std::nullopt;
        }
        claim.holder = static_cast<SeatHolder>(holder);
        message = claim;
        break;
    }
    case startKind: {
        StartMessage start;
        start.plan.matchSeed = in.u32();
        if (!readLobby(in, start.plan.lobby)) {
            return std::nullopt;
        }
        DropPace& pace = start.plan.pace;
        // Goes through pointers so that one check serves all four fields. They travel signed,
        // hence the test for negatives; a base of 0 passes, while the ranges are held to at least
        // 1 below.
        for (int* value : {&pace.firstBase, &pace.firstRange, &pace.laterBase, &pace.laterRange}) {
            *value = in.i32();
            if (*value < 0 || *value > longestPace) {
                return std::nullopt;
            }
        }
        // Every draw needs a range to draw from.
        if (pace.firstRange < 1 || pace.laterRange < 1) {
            return std::nullopt;
        }
        start.round = in.u32();
        for (int& wins : start.wins) {
            wins = in.u8();
            if (wins > mostTarget) {
                return std::nullopt;
            }
        }
        message = start;
        break;
    }
    case leftKind: {
        const std::uint8_t machine = in.u8();
        // The host, machine 0, cannot be reported as having left.
        if (machine < 1 || machine >= mostMachineNumbers) {
            return std::nullopt;
        }
        message = LeftMessage{machine};
        break;
    }
    case modeKind: {
        ModeMessage mode;
        mode.match = in.boolean();
        mode.target = in.u8();
        if (mode.target < 1 || mode.target > mostTarget) {
            return std::nullopt;
        }
        message = mode;
        break;
    }
    case goKind:
        message = GoMessage{};
        break;
    case backKind: {
        BackMessage back;
        back.machine = in.u8();
        back.round = in.u32();
        bool any = false;
        for (SeatHolder& holder : back.holder) {
            const std::uint8_t value = in.u8();
            if (value > static_cast<std::uint8_t>(SeatHolder::Computer)) {
                return std::nullopt;
            }
            holder = static_cast<SeatHolder>(value);
            // Coming back without a seat is refused: holders 0, 1, 0, 0 pass and 0, 0, 0, 0 do
            // not.
            any = any || holder != SeatHolder::Empty;
        }
        if (back.machine < 1 || back.machine >= mostMachineNumbers || !any) {
            return std::nullopt;
        }
        message = back;
        break;
    }
    case roundKind: {
        const std::optional<RoundRead> read = readRound(data, size);
        if (!read) {
            return std::nullopt;
        }
        // Returns straight away because readRound used its own reader. `in` has only read the kind
        // byte, so the test after the switch would take the rest for surplus and refuse the
        // message.
        return RoundMessage{read->index,
                            std::vector<std::uint8_t>(read->payload, read->payload + read->size)};
    }
    default:
        return std::nullopt;
    }
    // The cases above mostly do not ask whether their reads ran past the end, so a short message
    // is caught here. Surplus bytes are refused too: a go message is its kind byte and nothing
    // else.
    if (in.failed() || !in.atEnd()) {
        return std::nullopt;
    }
    return message;
}
