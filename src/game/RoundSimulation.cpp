/*
 * Plays one round tick by tick and saves, restores and hashes its whole state. The constructor
 * draws the maze, start cells and tanks; each step() then hands out inputs, drops powerups,
 * updates the objects and passes the number of live tanks to decideRound(). The round's draws come
 * from one generator in a fixed order, so a draw that is added, dropped or moved changes all that
 * follow. Saving, hashing and naming share write(), and read() must take the same fields in the
 * same order. Events belong to the last step only and are not part of the state.
 */
#include "game/RoundSimulation.h"

#include "game/Bullet.h"
#include "game/Light.h"
#include "game/Maze.h"
#include "game/Player.h"
#include "game/PowerupEntity.h"

#include <algorithm>

using tuning::boardCells;

namespace {

// Written first in every saved state; a state of another layout is refused.
constexpr std::uint32_t stateFormat = 0x42524d31; // "BRM1"
// More objects than any round can hold: a saved count past it is damage.
constexpr std::int32_t objectLimit = 1 << 16;

} // namespace

unsigned RoundSeed::value() const {
    // Neighbouring rounds and matches get unrelated seeds.
    std::uint64_t z = (static_cast<std::uint64_t>(match) << 32) | round;
    // Match 1, round 2 is packed as 0x100000002 and then mixed as in SplitMix64. Without this
    // addition match 0, round 0 would stay zero through every shift and multiplication.
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<unsigned>(z & 0xffffffffu);
}

RoundSeed RoundSeed::drawn() {
    return {static_cast<std::uint32_t>(nextRandom()), 0};
}

RoundSimulation::RoundSimulation(const std::array<bool, 4>& joined, RoundSeed seed, DropPace pace)
    : dropPace(pace), joined(joined), random(seed.value()) {
    // A draw of 130 with base 100 and range 50 gives 130 % 50 + 100 = 130 ticks. The range must
    // not be zero.
    powerupTimer = drawRandom() % pace.firstRange + pace.firstBase;
    walls = generateMaze(random);
    chooseSpawnCells();
    // Headings are drawn last and only for joined seats, so the same seed gives the same maze and
    // start cells whoever takes part. Tanks are listed by rising number and so update in that
    // order at first.
    for (int number = 1; number <= 4; ++number) {
        if (joined[number - 1]) {
            const double heading = drawRandom() % 360;
            list(std::make_unique<Player>(spawnCells[number - 1], number, heading));
        }
    }
}

// Draws no maze and no start cells, so its later random numbers differ from those of a full round
// with the same seed.
RoundSimulation::RoundSimulation(const WallGrid& maze, RoundSeed seed)
    : walls(maze), random(seed.value()) {
    powerupTimer = drawRandom() % dropPace.firstRange + dropPace.firstBase;
}

RoundSimulation::~RoundSimulation() = default;

// Draws cells until one is far enough from all those chosen before; a squared distance equal to
// the minimum is enough. Offsets of 3 and 4 give 25. Each try uses two draws, whether accepted or
// not. There is no limit on tries, so the minimum distance must leave room for four cells on the
// board.
void RoundSimulation::chooseSpawnCells() {
    for (int i = 0; i < 4; ++i) {
        while (true) {
            const int x = drawRandom() % boardCells;
            const int y = drawRandom() % boardCells;
            bool farEnough = true;
            for (int j = 0; j < i; ++j) {
                const int dx = x - spawnCells[j].x;
                const int dy = y - spawnCells[j].y;
                if (dx * dx + dy * dy < tuning::spawnMinDistanceSquared) {
                    farEnough = false;
                }
            }
            if (farEnough) {
                spawnCells[i] = {x, y};
                break;
            }
        }
    }
}

// Takes ownership and gives the object the next serial. updateObjects() relies on objects added
// during its pass going to the front.
void RoundSimulation::addObject(std::unique_ptr<GameObject> object) {
    object->scene = this;
    object->serial = ++lastSerial;
    objects.push_front(std::move(object));
}

// Not for use from an object's update: the pass in updateObjects() allows for growth at the front
// only.
void RoundSimulation::list(std::unique_ptr<GameObject> object) {
    object->scene = this;
    object->serial = ++lastSerial;
    objects.push_back(std::move(object));
}

void RoundSimulation::flagDead(const GameObject* object) {
    flagListed(objects, object);
}

void RoundSimulation::playSound(const char* name) {
    events_.push_back({name, 0.0f, 0.0f});
}

void RoundSimulation::startShake(float magnitude, float frames) {
    events_.push_back({nullptr, magnitude, frames});
}

Player* RoundSimulation::tankOf(int number) const {
    for (const auto& object : objects) {
        if (object->kind == ObjectKind::Player) {
            auto* tank = static_cast<Player*>(object.get());
            if (tank->number == number) {
                return tank;
            }
        }
    }
    return nullptr;
}

void RoundSimulation::step(const SeatInputs& inputs) {
    // Cleared even when the round is over, so that the sounds of the deciding tick are not
    // reported again by later calls.
    events_.clear();
    if (roundState != RoundState::Playing) {
        return;
    }
    ++tick;
    // All tanks get their input before any object updates, so none acts on the previous tick's
    // keys.
    for (const auto& object : objects) {
        if (object->kind == ObjectKind::Player) {
            auto* tank = static_cast<Player*>(object.get());
            tank->input = inputs[tank->number - 1];
        }
    }
    // A timer at 1 drops in this tick. The powerup is listed before the update pass begins and so
    // gets its first update in the same tick.
    if (--powerupTimer <= 0) {
        powerupTimer = drawRandom() % dropPace.laterRange + dropPace.laterBase;
        dropPowerup();
    }
    decideRound(updateObjects());
}

void RoundSimulation::dropPowerup() {
    // Type, then row, then column: another order of these draws would give other drops for the
    // same seed.
    const int type = drawRandom() % tuning::powerupTypes;
    const int cellY = drawRandom() % boardCells;
    const int cellX = drawRandom() % boardCells;
    list(std::make_unique<PowerupEntity>(type, cellX, cellY));
    playSound("powerup-land!");
}

// Visits the objects listed at the start, removing those already dead and updating the rest. One
// flagged dead during the pass goes when the walk reaches it, or in the next tick if it was
// already passed.
int RoundSimulation::updateObjects() {
    int alive = 0;
    // Objects only ever enter at the front during the pass, so stepping past
    // whatever an update added in front keeps the walk on the listed objects.
    std::size_t index = 0;
    for (std::size_t left = objects.size(); left > 0; --left) {
        GameObject* object = objects[index].get();
        if (object->dead) {
            objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        const std::size_t before = objects.size();
        object->update();
        // Say index is 2 of 5 objects and the update adds two in front: 7 - 5 + 1 moves it to 5,
        // where the object once at 3 now stands. After an erase the index stays, since the next
        // object has slid into its place.
        index += objects.size() - before + 1;
        // A tank counts if it was not dead when visited, even if it is destroyed later in the
        // pass. `winner` is overwritten by each one and means a result only when a single tank is
        // left.
        if (object->kind == ObjectKind::Player) {
            ++alive;
            winner = static_cast<Player*>(object)->number;
        }
    }
    return alive;
}

// Two or more tanks leave the round open, and none ends it at once as a draw.
void RoundSimulation::decideRound(int alive) {
    if (alive >= 2) {
        return;
    }
    if (alive == 1) {
        // Each tick with one tank left takes one off: from 3, two ticks pass and the third
        // decides. Until then the last tank can still be destroyed and the round drawn.
        if (--endCountdown > 0) {
            return;
        }
    }
    // Tanks count as the tick began, so the last one may have been destroyed
    // later in the very tick its grace ran out: a wreck wins nothing.
    if (alive == 1 && lastTankDestroyed()) {
        alive = 0;
    }
    if (alive == 1) {
        ++wins[winner - 1];
        playSound("round-end");
    } else {
        winner = -1;
        playSound("round-end-d");
    }
    // From here on step() no longer advances the round.
    roundState = RoundState::RoundOver;
}

// The pass erases tanks that were dead when visited, so a dead one still listed must have been
// counted alive in this tick.
bool RoundSimulation::lastTankDestroyed() const {
    return std::any_of(objects.begin(), objects.end(), [](const auto& object) {
        return object->kind == ObjectKind::Player && object->dead;
    });
}

// The names passed to field() are not in the bytes read() takes. A change to what is written here
// also changes every hash, and with it the match with hashes recorded in replays.
void RoundSimulation::write(StateWriter& out) const {
    out.field("format");
    out.u32(stateFormat);
    out.field("round.tick");
    out.u32(tick);
    out.field("round.result");
    out.u8(static_cast<std::uint8_t>(roundState));
    out.i32(winner);
    out.i32(endCountdown);
    out.field("round.powerupTimer");
    out.i32(powerupTimer);
    out.field("round.dropPace");
    out.i32(dropPace.firstBase);
    out.i32(dropPace.firstRange);
    out.i32(dropPace.laterBase);
    out.i32(dropPace.laterRange);
    out.field("round.seats");
    for (int i = 0; i < 4; ++i) {
        out.boolean(joined[i]);
        out.i32(wins[i]);
        out.i32(spawnCells[i].x);
        out.i32(spawnCells[i].y);
    }
    out.field("round.walls");
    for (int x = 0; x < boardCells; ++x) {
        for (int y = 0; y < boardCells; ++y) {
            const WallCell& cell = walls.at(x, y);
            // Right wall is 1, bottom wall is 2, both are 3; read() refuses anything higher.
            out.u8(static_cast<std::uint8_t>((cell.rightWall ? 1 : 0) | (cell.bottomWall ? 2 : 0)));
        }
    }
    out.field("round.random");
    for (std::uint32_t sum : random.sums()) {
        out.u32(sum);
    }
    out.i32(random.nextPosition());
    out.field("round.lastSerial");
    out.u64(lastSerial);
    out.field("round.objects");
    out.i32(static_cast<std::int32_t>(objects.size()));
    // In list order, because that order decides who updates first after a restore.
    for (const auto& object : objects) {
        out.field("object.kind");
        out.u8(static_cast<std::uint8_t>(object->kind));
        object->save(out);
    }
}

// Gathers everything in locals and assigns the members only after the last test, so a refused
// state leaves the round untouched.
bool RoundSimulation::read(StateReader& in) {
    if (in.u32() != stateFormat) {
        return false;
    }
    const std::uint32_t readTick = in.u32();
    const std::uint8_t state = in.u8();
    if (state > static_cast<std::uint8_t>(RoundState::RoundOver)) {
        return false;
    }
    const int readWinner = in.within(-1, 4);
    const int readCountdown = in.i32();
    const int readTimer = in.i32();
    DropPace pace;
    pace.firstBase = in.i32();
    // Never zero, since later drops take a random number modulo the range.
    pace.firstRange = in.within(1, randomMax);
    pace.laterBase = in.i32();
    pace.laterRange = in.within(1, randomMax);
    std::array<bool, 4> readJoined{};
    std::array<int, 4> readWins{};
    std::array<sf::Vector2i, 4> readCells{};
    for (int i = 0; i < 4; ++i) {
        readJoined[i] = in.boolean();
        readWins[i] = in.within(0, randomMax);
        readCells[i].x = in.within(0, boardCells - 1);
        readCells[i].y = in.within(0, boardCells - 1);
    }
    WallGrid readWalls;
    for (int x = 0; x < boardCells; ++x) {
        for (int y = 0; y < boardCells; ++y) {
            const std::uint8_t bits = in.u8();
            if (bits > 3) {
                in.fail();
            }
            readWalls.at(x, y) = {(bits & 1) != 0, (bits & 2) != 0};
        }
    }
    std::array<std::uint32_t, 31> sums{};
    for (std::uint32_t& sum : sums) {
        sum = in.u32();
    }
    const int position = in.i32();
    const std::uint64_t readSerial = in.u64();
    const int count = in.within(0, objectLimit);
    ObjectList readObjects;
    for (int i = 0; i < count && !in.failed(); ++i) {
        std::unique_ptr<GameObject> object;
        switch (in.u8()) {
        case static_cast<std::uint8_t>(ObjectKind::Player):
            object = Player::load(in);
            break;
        case static_cast<std::uint8_t>(ObjectKind::Bullet):
            object = Bullet::load(in);
            break;
        case static_cast<std::uint8_t>(ObjectKind::Light):
            object = Light::load(in);
            break;
        case static_cast<std::uint8_t>(ObjectKind::PowerupEntity):
            object = PowerupEntity::load(in);
            break;
        default:
            // Without a known kind there is no way to tell where the object ends, so reading
            // cannot go on.
            return false;
        }
        readObjects.push_back(std::move(object));
    }
    // A copy to restore into: a new generator would seed itself first.
    RandomGenerator readRandom = random;
    // Bytes left over are refused too. The generator is restored last, and only into the copy,
    // once all reads have succeeded.
    if (in.failed() || !in.atEnd() || !readRandom.restore(sums, position)) {
        return false;
    }

    tick = readTick;
    roundState = static_cast<RoundState>(state);
    winner = readWinner;
    endCountdown = readCountdown;
    powerupTimer = readTimer;
    dropPace = pace;
    joined = readJoined;
    wins = readWins;
    spawnCells = readCells;
    walls = readWalls;
    random = readRandom;
    lastSerial = readSerial;
    objects = std::move(readObjects);
    // Pointers to the round are not saved, so each object is tied to this one again. A tank's own
    // light is reached through its tank.
    for (const auto& object : objects) {
        object->scene = this;
        if (object->kind == ObjectKind::Player) {
            auto* tank = static_cast<Player*>(object.get());
            if (tank->light) {
                tank->light->scene = this;
            }
        }
    }
    events_.clear();
    return true;
}

void RoundSimulation::saveInto(std::vector<std::uint8_t>& bytes) const {
    StateWriter out(bytes);
    write(out);
}

RoundSnapshot RoundSimulation::save() const {
    RoundSnapshot snapshot;
    saveInto(snapshot.bytes);
    return snapshot;
}

bool RoundSimulation::restore(const RoundSnapshot& snapshot) {
    StateReader in(snapshot.bytes.data(), snapshot.bytes.size());
    return read(in);
}

// Hashes the full encoding. Although const, it writes to scratch_, so two threads must not call it
// on the same round at once.
std::uint64_t RoundSimulation::hash() const {
    saveInto(scratch_);
    return stateHash(scratch_.data(), scratch_.size());
}

void RoundSimulation::saveNamed(std::vector<std::uint8_t>& bytes,
                                std::vector<StateWriter::FieldName>& names) const {
    // Cleared first because the caller may pass in a list that was used before.
    names.clear();
    StateWriter out(bytes);
    out.recordNames(&names);
    write(out);
}
