#pragma once

#include "app/Random.h"
#include "game/Board.h"
#include "game/Round.h"
#include "game/StateCoding.h"
#include "game/TankInput.h"
#include "game/Tuning.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Player;

enum class RoundState { Playing = 0, RoundOver = 1 };

// How often powerups drop into a round: the first after a draw from
// [firstBase, firstBase + firstRange) ticks, each later one a draw from
// [laterBase, laterBase + laterRange) ticks after the one before.
struct DropPace {
    int firstBase = tuning::firstDropBase;
    int firstRange = tuning::firstDropRange;
    int laterBase = tuning::laterDropBase;
    int laterRange = tuning::laterDropRange;
};

// Where a round's random numbers come from: its match's seed and its place
// in the match, so that a whole match follows from one seed and the inputs.
struct RoundSeed {
    std::uint32_t match = 1;
    std::uint32_t round = 0;

    // The seed of the round's own generator.
    unsigned value() const;
    RoundSeed next() const { return {match, round + 1}; }
    // The first round of a new match, its seed drawn from the process's
    // play generator (seeded from the clock, or by a test).
    static RoundSeed drawn();
};

// A round's saved state: its canonical encoding, a plain value that can be
// kept, compared, hashed or sent.
struct RoundSnapshot {
    std::vector<std::uint8_t> bytes;
};

// One round's play as a value: the maze, the objects with their timers, the
// powerup drops, the round's own random numbers and the result. Only
// step() moves it on, by every seat's input for the tick; it never reads a
// clock, a setting or the platform's maths. What a tick asks to be seen or
// heard comes out as events. Saved and restored exactly; its hash names
// the state on every machine.
class RoundSimulation : public Round {
public:
    // A round for the seats whose flag is set: draws the first powerup
    // timer, the maze, the start cells and the tanks' headings, in this
    // order, from a generator seeded by `seed`.
    RoundSimulation(const std::array<bool, 4>& joined, RoundSeed seed, DropPace pace = {});
    // A round on `maze` with nobody in it, for objects placed by hand.
    explicit RoundSimulation(const WallGrid& maze, RoundSeed seed = {});
    RoundSimulation(const RoundSimulation&) = delete;
    RoundSimulation& operator=(const RoundSimulation&) = delete;
    ~RoundSimulation() override;

    // One tick while the round is playing: hands each tank its seat's
    // input, drops powerups, updates every object once and decides the
    // round once at most one tank is left.
    void step(const SeatInputs& inputs);
    // What the last step asked to be seen and heard, in order.
    const std::vector<RoundEvent>& events() const { return events_; }

    RoundSnapshot save() const;
    void saveInto(std::vector<std::uint8_t>& bytes) const;
    // Puts the round back as saved. A damaged, truncated or foreign
    // snapshot is refused (false) and the round is left as it was.
    bool restore(const RoundSnapshot& snapshot);
    // Names the state: the same 64 bits for the same state on every machine.
    std::uint64_t hash() const;
    // The encoding with its fields named, for telling where two states part.
    void saveNamed(std::vector<std::uint8_t>& bytes,
                   std::vector<StateWriter::FieldName>& names) const;

    // The round as its objects see it.
    const ObjectList& listedObjects() const override { return objects; }
    void addObject(std::unique_ptr<GameObject> object) override;
    void flagDead(const GameObject* object) override;
    const WallGrid& wallGrid() const override { return walls; }
    int drawRandom() override { return random.next(); }
    void playSound(const char* name) override;
    void startShake(float magnitude, float frames) override;

    // Lists `object` behind everything: drawn on top of the rest and
    // updated last.
    void list(std::unique_ptr<GameObject> object);
    // Player `number`'s tank while it is listed (dead or not), else null.
    Player* tankOf(int number) const;

    // Ticks played.
    std::uint32_t tick = 0;
    RoundState roundState = RoundState::Playing;
    // Number of the last tank counted alive; -1 for a draw.
    int winner = -1;
    // Grace ticks once one tank is left.
    int endCountdown = tuning::graceTicks;
    int powerupTimer = 0;
    DropPace dropPace;
    std::array<bool, 4> joined{};
    // The match's round wins by player number - 1, this round's counted
    // once it is decided.
    std::array<int, 4> wins{};
    WallGrid walls;
    // Start cells by player number - 1, joined or not.
    std::array<sf::Vector2i, 4> spawnCells{};
    // Update, draw and search order, front first.
    ObjectList objects;
    RandomGenerator random;
    // The serial the last listed object was given.
    std::uint64_t lastSerial = 0;

private:
    void chooseSpawnCells();
    void dropPowerup();
    // Updates every object listed at the start of the pass once; returns how
    // many tanks were alive.
    int updateObjects();
    void decideRound(int alive);
    // True when a tank counted alive this tick has since been destroyed.
    bool lastTankDestroyed() const;
    void write(StateWriter& out) const;
    bool read(StateReader& in);

    std::vector<RoundEvent> events_;
    // Kept for its storage: hashing encodes into it.
    mutable std::vector<std::uint8_t> scratch_;
};
