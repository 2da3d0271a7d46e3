/*
 * Plays a round forward on guessed inputs and mends it when the real ones differ. receiveInput
 * extends a seat's known inputs and marks the earliest mismatch in wrongFrom; the replay itself
 * waits for the next advance, which rolls back, then records due hashes, then steps the
 * simulation. Tick t sits at index t - 1 in inputs and used, and in slot t % stateRing of states.
 * With predicting off, advance leaves that ring alone and hashes are taken as ticks are played.
 */
#include "net/RollbackSession.h"

#include <algorithm>

namespace {

// States kept: back to the oldest tick a late input may still change.
constexpr std::size_t stateRing = predictionWindow + 2;

constexpr double msPerTick = 1000.0 / 60.0;
constexpr int leastInputDelay = 1;
constexpr int mostInputDelay = 3;

} // namespace

// Divides by four ticks (about 66.7 ms) and drops the fraction before clamping: 40 ms gives 0,
// raised to 1; 150 ms gives 2.25, cut to 2; 300 ms gives 4, held at 3.
int inputDelayFor(int roundTripMs) {
    return std::clamp(static_cast<int>(roundTripMs / (4 * msPerTick)), leastInputDelay,
                      mostInputDelay);
}

RollbackSession::RollbackSession(RoundSimulation& round, const std::array<bool, 4>& localSeats,
                                 int inputDelay)
    : sim(&round), joined(round.joined), localSeats(localSeats), inputDelay(inputDelay),
      states(stateRing) {
    for (int seat = 0; seat < 4; ++seat) {
        if (localSeats[seat]) {
            // The first ticks come before anyone's first input arrives.
            inputs[seat].assign(static_cast<std::size_t>(inputDelay), TankInput{});
            // A local seat is thus known inputDelay ticks ahead of the round; advance keeps that
            // lead by adding one input for each tick it plays.
            known[seat] = static_cast<std::uint32_t>(inputDelay);
        }
    }
    // Fills the slot of the starting tick, which rollBack needs when the very first prediction
    // proves wrong.
    saveState();
}

std::uint32_t RollbackSession::confirmedTick() const {
    std::uint32_t confirmed = sim->tick;
    for (int seat = 0; seat < 4; ++seat) {
        if (joined[seat]) {
            confirmed = std::min(confirmed, known[seat]);
        }
    }
    return confirmed;
}

// Unlike confirmedTick, this is not capped by the round's own tick. With no joined seat it returns
// the largest 32-bit value.
std::uint32_t RollbackSession::knownTick() const {
    std::uint32_t knownAll = ~0u;
    for (int seat = 0; seat < 4; ++seat) {
        if (joined[seat]) {
            knownAll = std::min(knownAll, known[seat]);
        }
    }
    return knownAll;
}

// Ticks count from 1; tick 0 must not be asked for, as it would index before the first input.
TankInput RollbackSession::inputFor(int seat, std::uint32_t tick) const {
    if (!joined[seat]) {
        return {};
    }
    if (tick <= known[seat]) {
        return inputs[seat][tick - 1];
    }
    // Predicted: what was held last stays held; a press is not repeated.
    TankInput predicted = known[seat] > 0 ? inputs[seat][known[seat] - 1] : TankInput{};
    predicted.firePressed = false;
    return predicted;
}

SeatInputs RollbackSession::inputsFor(std::uint32_t tick) const {
    SeatInputs tickInputs{};
    for (int seat = 0; seat < 4; ++seat) {
        tickInputs[seat] = inputFor(seat, tick);
    }
    return tickInputs;
}

void RollbackSession::saveState() {
    if (predicting) {
        sim->saveInto(states[sim->tick % stateRing].bytes);
    } else if (sim->tick % confirmedHashEvery == 0 && sim->tick > 0) {
        // Every input of the tick just played is known: it is confirmed.
        hashes[sim->tick] = sim->hash();
        lastHashed = sim->tick;
    }
}

bool RollbackSession::receiveInput(int seat, std::uint32_t tick, TankInput input) {
    if (seat < 0 || seat >= 4 || !joined[seat] || localSeats[seat]) {
        return false;
    }
    if (tick != known[seat] + 1) {
        return true;
    }
    inputs[seat].push_back(input);
    known[seat] = tick;
    // Compares with what the tick was really played with, not with a fresh prediction. The
    // earliest mismatch wins: if tick 40 of one seat is wrong and then tick 37 of another,
    // wrongFrom becomes 37 and one replay covers both. Ticks up to adoptedAt are left out, since
    // the adopted state already stands for them.
    if (tick <= sim->tick && tick > adoptedAt && used[tick - 1][seat] != input &&
        (wrongFrom == 0 || tick < wrongFrom)) {
        wrongFrom = tick;
    }
    confirmHashes();
    return true;
}

void RollbackSession::rollBack() {
    const std::uint32_t now = sim->tick;
    const std::uint32_t from = wrongFrom;
    wrongFrom = 0;
    // With now 50 and from 47, state 46 is loaded from slot 4 and ticks 47 to 50 are played again,
    // a length of 4.
    sim->restore(states[(from - 1) % stateRing]);
    // Played again, the round may now end sooner than it did.
    while (sim->tick < now && sim->roundState == RoundState::Playing) {
        const SeatInputs tickInputs = inputsFor(sim->tick + 1);
        used[sim->tick] = tickInputs;
        sim->step(tickInputs);
        saveState();
    }
    // Keeps used as long as the ticks played, so that the next push_back in advance lands at the
    // right index even when the replay ended early.
    used.resize(sim->tick);
    const int length = static_cast<int>(now - from + 1);
    ++rollbacks;
    ticksReplayed += length;
    longestRollback = std::max(longestRollback, length);
    ++rollbackLengths[static_cast<std::size_t>(
        std::min(length, static_cast<int>(rollbackLengths.size()) - 1))];
}

std::uint32_t RollbackSession::settledTick() const {
    // States from a wrong prediction on are played again before they count.
    const std::uint32_t confirmed = confirmedTick();
    return wrongFrom != 0 ? std::min(confirmed, wrongFrom - 1) : confirmed;
}

void RollbackSession::takeSeat(int seat) {
    if (seat < 0 || seat >= 4 || !joined[seat] || localSeats[seat]) {
        return;
    }
    // Fills up to the lead a local seat has: at tick 100 with delay 2 and inputs known to 95,
    // ticks 96 to 102 get the prediction, and the next advance supplies tick 103.
    const std::uint32_t through = sim->tick + static_cast<std::uint32_t>(inputDelay);
    while (known[seat] < through) {
        inputs[seat].push_back(inputFor(seat, known[seat] + 1));
        ++known[seat];
    }
    localSeats[seat] = true;
    confirmHashes();
}

std::uint32_t RollbackSession::confirmedState(RoundSnapshot& state) const {
    const std::uint32_t settled = settledTick();
    if (settled == 0) {
        return 0;
    }
    if (!predicting) {
        // Nothing played is unconfirmed: the round as it is.
        sim->saveInto(state.bytes);
        return sim->tick;
    }
    state = states[settled % stateRing];
    return settled;
}

bool RollbackSession::adoptState(std::uint32_t tick, const RoundSnapshot& state) {
    if (!predicting || tick > sim->tick || tick <= adoptedAt) {
        return false;
    }
    const std::uint32_t now = sim->tick;
    if (!sim->restore(state)) {
        return false;
    }
    if (sim->tick != tick) {
        // Not the state it claims to be: put ours back.
        sim->restore(states[now % stateRing]);
        return false;
    }
    adoptedAt = tick;
    // The replay below uses the inputs known by now, so it also covers a mismatch still pending.
    wrongFrom = 0;
    saveState();
    // Hashes from the state that parted no longer stand; those of the ticks
    // played again are taken as they come, since they may be more than the
    // kept states reach back.
    hashes.erase(hashes.lower_bound(tick), hashes.end());
    // The last multiple of 30 before tick: 61 gives 60, but 60 gives 30, so that tick 60 itself is
    // due again.
    lastHashed = (tick - 1) / confirmedHashEvery * confirmedHashEvery;
    const std::uint32_t confirmed = confirmedTick();
    const auto hashIfDue = [&] {
        if (sim->tick % confirmedHashEvery == 0 && sim->tick <= confirmed) {
            hashes[sim->tick] = sim->hash();
            lastHashed = sim->tick;
        }
    };
    hashIfDue();
    while (sim->tick < now && sim->roundState == RoundState::Playing) {
        const SeatInputs tickInputs = inputsFor(sim->tick + 1);
        used[sim->tick] = tickInputs;
        sim->step(tickInputs);
        saveState();
        hashIfDue();
    }
    used.resize(sim->tick);
    confirmHashes();
    return true;
}

void RollbackSession::confirmHashes() {
    if (!predicting) {
        // Hashed as played.
        return;
    }
    const std::uint32_t confirmed = settledTick();
    for (std::uint32_t t = lastHashed + confirmedHashEvery; t <= confirmed;
         t += confirmedHashEvery) {
        const RoundSnapshot& state = states[t % stateRing];
        hashes[t] = stateHash(state.bytes.data(), state.bytes.size());
        lastHashed = t;
    }
}

AdvanceResult RollbackSession::advance(const SeatInputs& local) {
    AdvanceResult result;
    if (wrongFrom != 0) {
        const long before = ticksReplayed;
        rollBack();
        result.replayed = static_cast<int>(ticksReplayed - before);
    }
    // Comes before the new step, which overwrites the oldest slot of the ring.
    confirmHashes();
    if (sim->roundState != RoundState::Playing) {
        return result;
    }
    // confirmedTick never exceeds the round's tick, so the unsigned difference cannot wrap.
    // Confirmed 88 at tick 100 is a stall.
    if (sim->tick - confirmedTick() >= static_cast<std::uint32_t>(predictionWindow)) {
        ++stalls;
        return result;
    }
    if (!predicting && knownTick() <= sim->tick) {
        // Not every input of the next tick is known yet.
        return result;
    }
    // Reached only when the tick will be played: on the returns above, `local` is dropped, so
    // waiting does not lengthen the input delay. At tick 10 with delay 2, this input is for tick
    // 13.
    for (int seat = 0; seat < 4; ++seat) {
        if (localSeats[seat]) {
            inputs[seat].push_back(local[seat]);
            ++known[seat];
        }
    }
    const SeatInputs tickInputs = inputsFor(sim->tick + 1);
    used.push_back(tickInputs);
    sim->step(tickInputs);
    saveState();
    result.stepped = true;
    return result;
}
