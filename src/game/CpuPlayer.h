#pragma once

#include "game/Board.h"
#include "game/BulletMotion.h"
#include "game/CpuTuning.h"
#include "game/Player.h"
#include "game/ShotTrace.h"

#include <SFML/System/Vector2.hpp>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class GameObject;
class Round;

// The computer's own random numbers: the same on every platform, and apart
// from the round's random numbers, so that a round replays alike with or without
// computer players.
class CpuRandom {
public:
    explicit CpuRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // Uniform in [low, high).
    double between(double low, double high);

private:
    std::uint64_t state_;
};

// A seed for player `number`'s brain taken from the round itself: its maze
// and its spawn cells.
std::uint64_t cpuSeed(const WallGrid& walls, const std::array<sf::Vector2i, 4>& spawnCells,
                      int number);

// The brain of a computer-driven tank. It sees the board as a player does
// (walls, tanks with their heading and glow, bullets and their motion,
// powerups) plus its own gun's cooldown, and drives its tank only through the
// controls a person has, one press or release per control per tick.
class CpuPlayer {
public:
    CpuPlayer(CpuLevel level, std::uint64_t seed);

    // Once per tick (every tick of the round, so that it can follow the
    // bullets), before the round's step: looks at the board and chooses the
    // controls `self` holds in that step, as a person's keys would.
    TankInput think(const Round& round, const Player& self);

    CpuLevel level() const { return level_; }

    // A turn (-1 left, 0, +1 right) and a drive (-1 back, 0, +1 forward)
    // held for a tick.
    struct Move {
        int turn = 0;
        int drive = 0;
    };

private:
    // What the tank itself can do now.
    struct Own {
        double x = 0.0;
        double y = 0.0;
        double angle = 0.0;
        float speed = 0.0f;
        float turnSpeed = 0.0f;
        float bulletSpeed = 0.0f;
        bool large = false;
        bool powered = false;
        bool gunReady = false;
    };
    // A bullet followed from tick to tick. Bullets fly by fixed rules, so
    // once one has been seen, where it will be is known for as far ahead as
    // it is worked out: steps[(head + t) % futureSize] is t ticks after the
    // think `syncedAt`, and `known` steps (that one included) are worked
    // out. Seen from its first tick, its arming, bounce counters and fuse
    // are known exactly; otherwise it is taken as armed. Bullets far from
    // the tank are only worked out once they come near.
    struct BulletStep {
        BulletMotion motion;
        sf::FloatRect box;
        // Ticks to burst for a large bullet seen from its first tick, else 0.
        int fuse = 0;
    };
    static constexpr int futureSize = 64;
    static_assert(futureSize > cputuning::dodgeTicks, "the dodge horizon must fit");
    static_assert((futureSize & (futureSize - 1)) == 0, "steps are found by masking");
    struct TrackedBullet {
        std::array<BulletStep, futureSize> steps;
        // Where it is in each of those steps, kept apart from the rest:
        // going through where the bullets will be is most of dodging's work.
        std::array<sf::Vector2<double>, futureSize> positions;
        int head = 0;
        int known = 0;
        unsigned syncedAt = 0;
        // The last known step is its last: it expires or bursts there.
        bool ends = false;
        bool large = false;
        // The thinks in which it was first and last seen, and how it looked.
        unsigned firstSeen = 0;
        unsigned seenAt = 0;
        BulletMotion seen;

        const BulletStep& ahead(int ticks) const { return steps[(head + ticks) % futureSize]; }
        // Puts `step` in as `ticks` ticks after `syncedAt`.
        void record(int ticks, const BulletStep& step);
        // Works out one more step.
        void extend(const WallGrid& walls);
        // Moves on to think `thinks`, working out the steps still missing;
        // false when what is seen then is not where the bullet followed
        // must be.
        bool catchUp(const WallGrid& walls, unsigned thinks);
    };
    // A line of fire: the absolute heading and what it costs to use it.
    struct Solution {
        bool valid = false;
        double heading = 0.0;
        double cost = 0.0;
    };
    // A shot judged this tick.
    struct JudgedShot {
        double x;
        double y;
        double heading;
        bool good;
        int flightTicks;
    };

    void look(const Round& round, const Player& self);
    void trackBullets(const Round& round);
    // Starts following a bullet afresh from what is seen of it now.
    void startTracking(TrackedBullet& tracked, bool armed) const;
    Own ownState(const Player& self) const;

    Move plan(const WallGrid& walls, const Own& own);
    void searchLineOfFire(const WallGrid& walls, const Own& own);
    // How many updates of `shot` it takes to fly `distance`.
    int horizonOf(const Shot& shot, double distance) const;
    // The trace of a shot fired now at `heading` (believed; the aim error is
    // added by the caller) from (x, y), followed `distance` px (0: as far as
    // the level looks).
    ShotTrace trace(const WallGrid& walls, const Own& own, double x, double y, double heading,
                    float spread, double distance = 0.0) const;
    // Whether that shot, should it miss, comes back to where the tank stands.
    bool comesBackIfMissed(const WallGrid& walls, const Own& own, double x, double y,
                           double heading) const;
    // Whether a shot at `heading` from (x, y) reaches an opponent, with every
    // spread clear of the shooter. Sets `flightTicks`.
    bool goodShot(const WallGrid& walls, const Own& own, double x, double y, double heading,
                  int* flightTicks);
    Move drive(const WallGrid& walls, const Own& own);
    Move steerTowards(const Own& own, double targetX, double targetY) const;
    static sf::Vector2i cellAwayFrom(const WallGrid& walls, sf::Vector2i opponent,
                                     sf::Vector2i here);
    bool straightRoom(const WallGrid& walls, double fromX, double fromY, double toX,
                      double toY) const;

    Move dodge(const WallGrid& walls, const Own& own, Move wanted);
    // Works out where the armed bullets will be that could touch the tank
    // within the dodge horizon; returns how many such places there are.
    int collectThreats(const WallGrid& walls, const Own& own);
    void addThreat(int tick, const sf::FloatRect& box);
    // Goes through the steps `from` to `to` of `bullet`, all worked out,
    // noting those in which it touches the tank; returns the first in which
    // it is too far away to still touch it within the horizon, or `to + 1`.
    int scanThreats(const TrackedBullet& bullet, const Own& own, double speed, int from, int to,
                    int& count);
    // The tank as dodging foresees it: where it is and which way it points.
    struct TankCourse {
        double x;
        double y;
        double dirX;
        double dirY;
    };
    // A way out of the bullets' way that changes course once.
    struct Escape {
        bool active = false;
        Move first;
        // The think from which on `then` is done.
        unsigned switchAt = 0;
        Move then;
    };
    static TankCourse courseOf(const Own& own);
    void advanceCourse(const WallGrid& walls, const Own& own, TankCourse& course, Move move) const;
    // Whether an armed bullet touches the tank at `course` at `tick`.
    bool touched(const TankCourse& course, int tick) const;
    // Ticks until the tank is hit doing `first` for `firstTicks` ticks and
    // `then` after that; past the horizon when never.
    int firstHit(const WallGrid& walls, const Own& own, Move first, int firstTicks,
                 Move then) const;
    // Keeping to one move: when it is first hit (past the horizon when
    // never) and, unless that is sooner, where it has taken the tank by
    // `halfTicks`, from where a way out may change course.
    struct MoveOutlook {
        int hit;
        TankCourse halfway;
    };
    MoveOutlook outlook(const WallGrid& walls, const Own& own, Move move, int halfTicks) const;

    bool decideFire(const WallGrid& walls, const Own& own, Move move);
    TankInput press(Move move, bool fire);

    CpuLevel level_;
    CpuLevelTuning tuning_;
    CpuRandom random_;

    // Opponents as last seen, and where each player number was a tick ago.
    std::vector<TracedTank> opponents_;
    std::array<sf::Vector2<double>, 5> lastSeen_{};
    std::array<bool, 5> seenLastTick_{};
    std::vector<sf::Vector2i> powerupCells_;
    // Bullets by serial, so that a new bullet never takes on what was known
    // of a gone one, and they are always gone through in the same order.
    std::map<std::uint64_t, TrackedBullet> bullets_;
    unsigned thinks_ = 0;
    // Where armed bullets will be, by tick of the dodge horizon.
    std::array<std::vector<sf::FloatRect>, cputuning::dodgeTicks + 1> threats_;
    // The box around all of a tick's threats.
    std::array<sf::FloatRect, cputuning::dodgeTicks + 1> threatSpans_;
    // By tick of the dodge horizon, for the think under way: how near a
    // bullet must be to touch the tank, squared, and how many ticks are left
    // for one farther away to still come to it.
    std::array<double, cputuning::dodgeTicks + 1> touchSquared_{};
    std::array<double, cputuning::dodgeTicks + 1> ticksLeft_{};
    // The farthest the tank can get by the horizon, plus what still lets a
    // bullet touch it.
    double tankReach_ = 0.0;
    Escape escape_;
    // One tick's turn of the tank's heading.
    double turnCosine_ = 1.0;
    double turnSine_ = 0.0;
    std::array<JudgedShot, 8> judged_{};
    int judgedCount_ = 0;
    int judgedNext_ = 0;
    bool watching_ = false;

    Solution solution_;
    int sweep_ = 0;
    int directNext_ = 0;
    double aimError_ = 0.0;
    int onTargetTicks_ = 0;
    // The think in which it last fired.
    unsigned lastShot_ = 0;

    // Where the tank was over the last ticks it meant to drive, to notice
    // being stuck.
    std::array<sf::Vector2<double>, cputuning::stuckTicks> trail_{};
    int trailLength_ = 0;
    int backOff_ = 0;
    // Ticks stood near an opponent with no line of fire from there; past a
    // while it makes for another cell and, until it fires, takes shots it
    // would not otherwise.
    int standing_ = 0;
    std::optional<sf::Vector2i> detour_;
    bool impatient_ = false;

    // What this brain holds pressed, by control.
    std::array<bool, tankControlCount> held_{};
};
