#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Bullet;
class GameScene;
class Player;

// Watches one round tick by tick and throws SoakFailure as soon as it breaks
// a rule of play as a player would state it: tanks and bullets stay on the
// board and tanks out of the walls, bullets come from guns and expire, an
// armed bullet destroys the tank it touches and nothing else destroys one,
// the round is decided when the grace runs out (or at once when no tank is
// left) for the tank that outlived the others, guns reload, powerups give
// their effect for as long as they should, and bullets fly straight, rebound
// off the walls and the board's edge and never pass through a wall.
//
// The rules are written out here from the tuning constants and from what is
// on the board, never by calling the code that plays them: a fault in that
// code must not be able to vouch for itself.
class RoundReferee {
public:
    // Starts watching `round` as it is now, before its next tick. Failures
    // name it as round `roundNumber` of the soak.
    RoundReferee(const GameScene& round, long roundNumber);

    // Whether `round` is the round watched (and not a later one that took its
    // address).
    bool watches(const GameScene* round) const;
    // Whether the round watched has been destroyed.
    bool gone() const { return roundAlive.expired(); }
    // Call right before every tick, and right after it, while the round is
    // not gone: the referee tells itself whether the tick played the round.
    void beforeTick();
    void afterTick();

    // Ticks in which the round played and the rules were checked.
    long ticksPlayed() const { return tick; }

    // What a tank carries, as a player names it.
    enum class Effect { None, Speed, RapidFire, LargeShot };
    // Effects seen through to their end (a timed one lasting its whole
    // time, a large shot fired), by Effect.
    const std::array<long, 4>& effectsEnded() const { return ended; }

    // Where a bullet is, how it flies, and on how many ticks in a row it
    // has rebounded on each axis.
    struct Flight {
        double x = 0.0;
        double y = 0.0;
        double vx = 0.0;
        double vy = 0.0;
        int reboundsX = 0;
        int reboundsY = 0;
    };

private:
    // What a bullet is, as far as the rules go.
    enum class Shot { Basic, Large, Fragment, Unknown };
    struct BulletRecord {
        Shot shot = Shot::Unknown;
        long born = 0;
        // The tick it was first seen spent (destroyed or burst), or -1.
        long spentAt = -1;
        long seenAt = 0;
        // After the last tick; unknown until the bullet was first seen.
        bool tracked = false;
        Flight flight;
        // The column and row of cells it was last in with its box clear of
        // every wall line, or noSide before that; and how near it came to
        // the end of a wall along those lines since it was last clear.
        int column = noSide;
        int row = noSide;
        double nearestEndAcross = 0.0;
        double nearestEndDown = 0.0;
    };
    static constexpr int noSide = -1000;
    // A powerup lying on the board.
    struct PowerupSeen {
        std::uint64_t serial = 0;
        int type = 0;
        bool taken = false;
        sf::FloatRect box;
    };
    // A tank after a tick, by player number.
    struct TankSeen {
        bool listed = false;
        bool alive = false;
        double x = 0.0;
        double y = 0.0;
        double angle = 0.0;
    };
    // What the referee expects of a tank from what it has seen of it.
    struct TankRecord {
        Effect effect = Effect::None;
        // The tick the effect was taken; -1 when not seen.
        long since = -1;
        // The tick of the last shot (0 for the start of a round seen from its
        // first tick), or -1 when not seen; ticks the gun then needs.
        long lastShot = -1;
        int reload = 0;
        // Whether the tank carried rapid fire at the start of a tick since then.
        bool rapidSinceShot = false;
    };
    struct BulletNow {
        const Bullet* bullet;
        BulletRecord* record;
    };

    [[noreturn]] void fail(const std::string& rule, const std::string& what) const;
    std::string tankName(int number) const;

    void look();
    void checkBoard();
    void checkWalls(const TankSeen& tank, int number);
    void recordBullets();
    void checkLifetimes();
    void track(const Bullet& bullet, BulletRecord& record);
    void checkFlights();
    void checkFlight(const Bullet& bullet, BulletRecord& record);
    void checkThroughWalls(const Bullet& bullet, BulletRecord& record);
    void checkHits();
    void checkShotsAndEffects();
    void checkEffect(int number, const Player& tank, bool fired);
    void checkPowerupsTaken();
    void checkDecision();
    bool armed(const BulletRecord& record) const;
    bool mayBeArmed(const BulletRecord& record) const;

    const GameScene* round;
    std::weak_ptr<const void> roundAlive;
    long roundNumber;
    long tick = 0;
    // Whether the round was seen before its first tick.
    bool fresh = true;

    // Before the tick.
    bool stepping = false;
    int timerBefore = 0;
    int stateBefore = 0;
    int winnerBefore = 0;

    // After the last tick, and after this one.
    std::array<TankSeen, 5> tanksBefore{};
    std::array<TankSeen, 5> tanksNow{};
    std::array<const Player*, 5> tankObjects{};
    std::array<TankRecord, 5> tankRecords{};
    std::vector<PowerupSeen> powerupsBefore;
    std::vector<PowerupSeen> powerupsNow;
    std::vector<BulletNow> bullets;
    // The bullet each tank fired this tick, by player number.
    std::array<const Bullet*, 5> shots{};
    // Whether a powerup landed this tick and was taken in it, unseen.
    bool landedUnseen = false;
    std::unordered_map<std::uint64_t, BulletRecord> bulletRecords;
    std::array<long, 4> ended{};
    // The tick after which at most one tank was left, or -1.
    long downToOneAt = -1;
};
