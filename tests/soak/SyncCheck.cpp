/*
 * Brackets one step of a round: beforeTick saves the state, and afterTick files it with the inputs
 * and resulting hash, then rewinds and replays. The two calls must surround the same step of the
 * same round, or nothing is recorded.
 */
#include "SyncCheck.h"

#include "SoakFailure.h"
#include "scenes/GameScene.h"

#include <sstream>

void SyncCheck::beforeTick(const GameScene* round) {
    // Saved states of one round mean nothing to another, so the history starts empty.
    if (round != watched) {
        watched = round;
        history.clear();
    }
    if (round != nullptr) {
        round->sim.saveInto(before.bytes);
        tickBefore = round->sim.tick;
    }
}

void SyncCheck::afterTick(GameScene* round) {
    // Accepts a single step only: after a save at tick 41 the round must stand at 42, or the saved
    // state and `lastInputs` would not belong together.
    if (round == nullptr || round != watched || round->sim.tick != tickBefore + 1) {
        return;
    }
    history.push_back({before, round->lastInputs, round->sim.hash(), round->sim.tick});
    while (history.size() > static_cast<std::size_t>(depth)) {
        history.pop_front();
    }
    // With a depth of 3 the distance runs 1, 2, 3, 1, cut to what the history holds early in a
    // round. The depth is a divisor here, so it must be at least 1.
    const std::size_t back = std::min(history.size(), static_cast<std::size_t>(turn % depth + 1));
    ++turn;

    RoundSimulation& sim = round->sim;
    const RoundSnapshot now = sim.save();
    const std::size_t first = history.size() - back;
    if (!sim.restore(history[first].before)) {
        throw SoakFailure("sync: a saved state of tick " + std::to_string(history[first].number) +
                          " was refused on restore");
    }
    ++rollbacksDone;
    for (std::size_t i = first; i < history.size(); ++i) {
        sim.step(history[i].inputs);
        ++replayed;
        if (sim.hash() == history[i].hashAfter && sim.tick == history[i].number) {
            continue;
        }
        // The state first played after this tick: the next tick's "before",
        // or the state just now for the last one.
        const RoundSnapshot& expected = i + 1 < history.size() ? history[i + 1].before : now;
        std::vector<std::uint8_t> again;
        std::vector<StateWriter::FieldName> names;
        sim.saveNamed(again, names);
        std::ostringstream message;
        message << "sync: tick " << history[i].number << " played again from tick "
                << history[first].number - 1 << " differs: hash " << std::hex
                << history[i].hashAfter << " first, " << sim.hash() << " again; first difference "
                << std::dec << firstDifference(expected.bytes, again, names);
        throw SoakFailure(message.str());
    }
}
