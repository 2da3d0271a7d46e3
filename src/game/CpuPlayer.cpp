#include "game/CpuPlayer.h"

#include "game/Bullet.h"
#include "game/GameMaths.h"
#include "game/MazeRoutes.h"
#include "game/Player.h"
#include "game/Powerup.h"
#include "game/PowerupEntity.h"
#include "game/Round.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr double degreesPerRadian = 180.0 / M_PI;
constexpr int controlCount = tankControlCount;
// An armed bullet this much farther from the tank's centre than the tank
// could have driven may still touch its hit box: half the hit box with its
// inset and the dodge margin, and half a large bullet's box, on a diagonal.
constexpr double touchReach = 36.0;
// Every combination of turning and driving.
constexpr CpuPlayer::Move allMoves[] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0},
                                        {0, 1},   {1, -1}, {1, 0},  {1, 1}};
// Far enough to follow any shot to its end.
constexpr double wholeFlight = 1.0e6;

// Headings closer than this are the same for judging a shot.
constexpr double sameHeading = 1e-9;

// The difference of two headings, in (-180, 180].
double wrapDegrees(double degrees) {
    degrees = std::fmod(degrees, 360.0);
    if (degrees > 180.0) {
        degrees -= 360.0;
    } else if (degrees <= -180.0) {
        degrees += 360.0;
    }
    return degrees;
}

double headingTo(double fromX, double fromY, double toX, double toY) {
    return gamemaths::atan2(toY - fromY, toX - fromX) * degreesPerRadian;
}

double squaredDistance(double ax, double ay, double bx, double by) {
    return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

double distance(double ax, double ay, double bx, double by) {
    return std::sqrt(squaredDistance(ax, ay, bx, by));
}

struct Pose {
    double x;
    double y;
    double angle;
};

// Drives a tank at (x, y) by (dx, dy), sliding along walls a little more
// coarsely than a tank does (a blocked component is dropped rather than cut
// back in small steps), which is close enough for looking a second ahead.
void slideTank(const WallGrid& walls, double& x, double& y, double dx, double dy) {
    sf::FloatRect box(0.0f, 0.0f, tuning::tankBoxSize, tuning::tankBoxSize);
    if (!tankBlocked(box, walls, x + dx, y + dy)) {
        x += dx;
        y += dy;
    } else if (!tankBlocked(box, walls, x + dx, y)) {
        x += dx;
    } else if (!tankBlocked(box, walls, x, y + dy)) {
        y += dy;
    }
}

// Where a tank ends up after one tick of turning and driving; it turns as a
// tank does.
Pose stepPose(const WallGrid& walls, Pose pose, int turn, int drive, float speed, float turnSpeed) {
    pose.angle = std::fmod(pose.angle, 360.0) + 360.0;
    pose.angle += turn * static_cast<double>(turnSpeed);
    if (drive != 0) {
        const double heading = toRadians(pose.angle);
        slideTank(walls, pose.x, pose.y, gamemaths::cos(heading) * speed * drive,
                  gamemaths::sin(heading) * speed * drive);
    }
    return pose;
}

std::uint64_t splitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

} // namespace

std::uint64_t CpuRandom::next() {
    return splitMix(state_);
}

double CpuRandom::between(double low, double high) {
    // The top 53 bits make an exact double in [0, 1).
    const double unit = static_cast<double>(next() >> 11) * 0x1.0p-53;
    return low + (high - low) * unit;
}

std::uint64_t cpuSeed(const WallGrid& walls, const std::array<sf::Vector2i, 4>& spawnCells,
                      int number) {
    // FNV-1a over the maze, the spawn cells and the number, then mixed.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto add = [&hash](std::uint64_t value) {
        hash ^= value;
        hash *= 0x100000001b3ull;
    };
    for (const auto& column : walls.cells) {
        for (const WallCell& cell : column) {
            add((cell.rightWall ? 1u : 0u) | (cell.bottomWall ? 2u : 0u));
        }
    }
    for (const sf::Vector2i& cell : spawnCells) {
        add(static_cast<std::uint64_t>(cell.x));
        add(static_cast<std::uint64_t>(cell.y));
    }
    add(static_cast<std::uint64_t>(number));
    return splitMix(hash);
}

CpuPlayer::CpuPlayer(CpuLevel level, std::uint64_t seed)
    : level_(level), tuning_(cputuning::forLevel(level)), random_(seed) {
    aimError_ = random_.between(-tuning_.aimErrorDegrees, tuning_.aimErrorDegrees);
}

TankInput CpuPlayer::think(const Round& round, const Player& self) {
    if (self.dead) {
        return press({}, false);
    }
    const WallGrid& walls = round.wallGrid();
    judgedCount_ = 0;
    look(round, self);
    trackBullets(round);
    const Own own = ownState(self);
    turnCosine_ = gamemaths::cos(toRadians(own.turnSpeed));
    turnSine_ = gamemaths::sin(toRadians(own.turnSpeed));
    const Move wanted = plan(walls, own);
    const Move move = dodge(walls, own, wanted);
    return press(move, decideFire(walls, own, move));
}

void CpuPlayer::look(const Round& round, const Player& self) {
    opponents_.clear();
    powerupCells_.clear();
    std::array<bool, 5> seen{};
    for (const auto& object : round.listedObjects()) {
        if (object->kind == ObjectKind::PowerupEntity && !object->dead) {
            const auto* powerup = static_cast<const PowerupEntity*>(object.get());
            powerupCells_.push_back({powerup->cellX, powerup->cellY});
        }
        if (object->kind != ObjectKind::Player || object.get() == &self || object->dead) {
            continue;
        }
        const auto* tank = static_cast<const Player*>(object.get());
        TracedTank opponent;
        opponent.x = tank->x;
        opponent.y = tank->y;
        const std::size_t number = static_cast<std::size_t>(tank->number);
        if (number < seen.size()) {
            // Its motion since last tick is taken to go on for a while.
            if (seenLastTick_[number]) {
                opponent.vx = tank->x - lastSeen_[number].x;
                opponent.vy = tank->y - lastSeen_[number].y;
                opponent.leadTicks = cputuning::leadTicks;
            }
            seen[number] = true;
            lastSeen_[number] = {tank->x, tank->y};
        }
        opponents_.push_back(opponent);
    }
    seenLastTick_ = seen;
}

void CpuPlayer::TrackedBullet::extend(const WallGrid& walls) {
    BulletStep next = ahead(known - 1);
    ends = !advanceBullet(next.motion, next.box, walls);
    if (next.fuse > 0 && --next.fuse == 0) {
        ends = true;
    }
    record(known, next);
    ++known;
}

void CpuPlayer::TrackedBullet::record(int ticks, const BulletStep& step) {
    const int slot = (head + ticks) % futureSize;
    steps[slot] = step;
    positions[slot] = {step.motion.x, step.motion.y};
}

bool CpuPlayer::TrackedBullet::catchUp(const WallGrid& walls, unsigned thinks) {
    for (; syncedAt < thinks; ++syncedAt) {
        if (known < 2) {
            if (ends) {
                return false;
            }
            extend(walls);
        }
        head = (head + 1) % futureSize;
        --known;
    }
    const BulletMotion& now = ahead(0).motion;
    return now.x == seen.x && now.y == seen.y && now.vx == seen.vx && now.vy == seen.vy;
}

void CpuPlayer::startTracking(TrackedBullet& tracked, bool armed) const {
    const float size = tracked.large ? tuning::largeBulletBoxSize : tuning::bulletBoxSize;
    BulletStep now;
    now.motion = tracked.seen;
    now.motion.lifetime = tuning::bulletLifetime;
    now.box = {static_cast<float>(now.motion.x - size / 2),
               static_cast<float>(now.motion.y - size / 2), size, size};
    if (armed) {
        now.motion.armTime = -1;
    } else {
        now.motion.armTime = tracked.large ? tuning::largeBulletArmTime : tuning::bulletArmTime;
        now.fuse = tracked.large ? tuning::largeBulletFuse : 0;
    }
    tracked.head = 0;
    tracked.record(0, now);
    tracked.known = 1;
    tracked.ends = false;
    tracked.syncedAt = thinks_;
}

void CpuPlayer::trackBullets(const Round& round) {
    ++thinks_;
    for (const auto& object : round.listedObjects()) {
        if (object->kind != ObjectKind::Bullet || object->dead) {
            continue;
        }
        const auto& bullet = static_cast<const Bullet&>(*object);
        const auto [entry, fresh] = bullets_.try_emplace(bullet.serial);
        TrackedBullet& tracked = entry->second;
        tracked.seen.x = bullet.x;
        tracked.seen.y = bullet.y;
        tracked.seen.vx = bullet.vx;
        tracked.seen.vy = bullet.vy;
        tracked.seenAt = thinks_;
        if (!fresh) {
            continue;
        }
        tracked.large = dynamic_cast<const LargeBullet*>(&bullet) != nullptr;
        tracked.firstSeen = thinks_;
        // A bullet not there last tick has just left a gun or a burst and
        // not moved yet; one there before the tank first looked may be armed.
        startTracking(tracked, !watching_);
    }
    for (auto entry = bullets_.begin(); entry != bullets_.end();) {
        entry = entry->second.seenAt == thinks_ ? std::next(entry) : bullets_.erase(entry);
    }
    watching_ = true;
}

CpuPlayer::Own CpuPlayer::ownState(const Player& self) const {
    Own own;
    own.x = self.x;
    own.y = self.y;
    own.angle = self.angle;
    // The glow tells which effect the tank carries.
    const bool powered = self.powerup != nullptr;
    const bool fast = powered && self.lastPowerupType == SpeedType;
    own.speed = tuning::tankSpeed + (fast ? tuning::speedBoost : 0.0f);
    own.turnSpeed = tuning::tankTurnSpeed + (fast ? tuning::turnSpeedBoost : 0.0f);
    own.bulletSpeed = tuning::tankBulletSpeed + (fast ? tuning::bulletSpeedBoost : 0.0f);
    own.large = powered && self.lastPowerupType == LargeBulletType;
    own.powered = powered;
    // The cooldown counts down before the gun is tried, so 1 fires this tick.
    own.gunReady = self.cooldown <= 1;
    return own;
}

CpuPlayer::Move CpuPlayer::plan(const WallGrid& walls, const Own& own) {
    if (opponents_.empty()) {
        // Nobody left to fight: stand, and let dodging keep the tank alive.
        solution_.valid = false;
        return {};
    }
    searchLineOfFire(walls, own);
    if (solution_.valid) {
        standing_ = 0;
        detour_.reset();
        Move move;
        const double left = wrapDegrees(solution_.heading - own.angle);
        if (std::fabs(left) > own.turnSpeed / 2.0) {
            move.turn = left > 0 ? 1 : -1;
        }
        return move;
    }
    return drive(walls, own);
}

void CpuPlayer::searchLineOfFire(const WallGrid& walls, const Own& own) {
    int flight = 0;
    const auto turnTicks = [&own](double heading) {
        return std::round(std::fabs(wrapDegrees(heading - own.angle)) / own.turnSpeed);
    };
    // The tank believes a shot flies aimError_ off its heading.
    if (solution_.valid) {
        if (goodShot(walls, own, own.x, own.y, solution_.heading + aimError_, &flight)) {
            solution_.cost = turnTicks(solution_.heading) + flight * cputuning::flightTickCost;
        } else {
            solution_.valid = false;
        }
    }
    const auto consider = [&](int ticks, int side) {
        const double heading = own.angle + side * ticks * static_cast<double>(own.turnSpeed);
        if (!goodShot(walls, own, own.x, own.y, heading + aimError_, &flight)) {
            return;
        }
        const double cost = ticks + flight * cputuning::flightTickCost;
        if (!solution_.valid || cost < solution_.cost) {
            solution_ = {true, heading, cost};
        }
    };
    // Every tick: the heading it has now, and the one straight at an
    // opponent (each in turn), to the nearest heading it can turn to.
    consider(0, 1);
    if (!opponents_.empty()) {
        directNext_ = (directNext_ + 1) % static_cast<int>(opponents_.size());
        const TracedTank& opponent = opponents_[static_cast<std::size_t>(directNext_)];
        const double left =
            wrapDegrees(headingTo(own.x, own.y, opponent.x, opponent.y) - own.angle);
        consider(static_cast<int>(std::lround(std::fabs(left) / own.turnSpeed)), left > 0 ? 1 : -1);
    }
    if (solution_.valid) {
        return;
    }
    // Then a few more of the headings it can turn to in whole ticks, either
    // way (+1, -1, +2, -2, ... ticks), for shots off the walls.
    const int reach = static_cast<int>(std::ceil(180.0 / own.turnSpeed));
    const int count = 2 * reach;
    for (int i = 0; i < cputuning::headingsPerTick; ++i) {
        sweep_ = (sweep_ + 1) % count;
        consider(sweep_ / 2 + 1, sweep_ % 2 == 0 ? 1 : -1);
    }
}

int CpuPlayer::horizonOf(const Shot& shot, double distance) const {
    // As far along its way as the level follows a shot, however fast it is.
    const double speed =
        std::sqrt(shot.motion.vx * shot.motion.vx + shot.motion.vy * shot.motion.vy);
    const int ticks = static_cast<int>(std::ceil(distance / speed));
    return shot.fuse > 0 ? std::min(ticks, shot.fuse) : ticks;
}

ShotTrace CpuPlayer::trace(const WallGrid& walls, const Own& own, double x, double y,
                           double heading, float spread, double distance) const {
    const Shot shot = shotFrom(x, y, heading, spread, own.bulletSpeed, own.large);
    TracedTank shooter;
    shooter.x = x;
    shooter.y = y;
    return traceShot(walls, shot, shooter, opponents_,
                     horizonOf(shot, distance > 0.0 ? distance : tuning_.traceDistance),
                     {cputuning::targetMargin, cputuning::shooterMargin});
}

bool CpuPlayer::comesBackIfMissed(const WallGrid& walls, const Own& own, double x, double y,
                                  double heading) const {
    Shot shot = shotFrom(x, y, heading, 0.0f, own.bulletSpeed, false);
    const int horizon = horizonOf(shot, tuning_.returnDistance);
    // From where it has left the tank well behind...
    const double speed =
        std::sqrt(shot.motion.vx * shot.motion.vx + shot.motion.vy * shot.motion.vy);
    const int leaving = static_cast<int>(std::ceil(cputuning::missLeavingDistance / speed));
    sf::FloatRect box(0.0f, 0.0f, shot.boxSize, shot.boxSize);
    for (int tick = 0; tick < leaving; ++tick) {
        advanceBullet(shot.motion, box, walls);
    }
    // ...does it come back near where the tank stands, with nobody in its way?
    TracedTank shooter;
    shooter.x = x;
    shooter.y = y;
    const ShotTrace missed =
        traceShot(walls, shot, shooter, {}, horizon - leaving, {0.0f, cputuning::missMargin});
    return missed.end == ShotEnd::Shooter;
}

bool CpuPlayer::goodShot(const WallGrid& walls, const Own& own, double x, double y, double heading,
                         int* flightTicks) {
    // The same shot is often judged more than once in a tick: as the line
    // of fire kept, as a candidate and as the shot about to be fired.
    for (int i = 0; i < judgedCount_; ++i) {
        const JudgedShot& judged = judged_[i];
        if (judged.x == x && judged.y == y &&
            std::fabs(wrapDegrees(judged.heading - heading)) < sameHeading) {
            *flightTicks = judged.flightTicks;
            return judged.good;
        }
    }
    JudgedShot& judged = judged_[judgedNext_];
    judgedNext_ = (judgedNext_ + 1) % static_cast<int>(judged_.size());
    judgedCount_ = std::min(judgedCount_ + 1, static_cast<int>(judged_.size()));
    judged = {x, y, heading, false, 0};

    // A large bullet bursts where it hits a tank or its fuse runs out: far
    // enough from the shooter, and next to an opponent if not on one.
    const auto burstsTooNear = [&](const ShotTrace& shot) {
        return own.large && shot.end != ShotEnd::Horizon &&
               distance(shot.x, shot.y, x, y) < cputuning::burstSafeDistance;
    };
    const auto burstsNextToOpponent = [&](const ShotTrace& shot) {
        for (const TracedTank& opponent : opponents_) {
            if (distance(shot.x, shot.y, opponent.x, opponent.y) < cputuning::burstReach) {
                return true;
            }
        }
        return false;
    };
    ShotTrace centre = trace(walls, own, x, y, heading, 0.0f);
    const bool reaches =
        centre.end == ShotEnd::Target ||
        (own.large && centre.end == ShotEnd::Expired && burstsNextToOpponent(centre));
    // Tired of waiting, a tank holding a large bullet lets it go anywhere it
    // bursts well away, to have its gun back: followed to its burst, however
    // far the level looks.
    if (!reaches && impatient_ && own.large && centre.end == ShotEnd::Horizon) {
        centre = trace(walls, own, x, y, heading, 0.0f, wholeFlight);
    }
    const bool letGo = impatient_ && own.large && centre.end == ShotEnd::Expired;
    if ((!reaches && !letGo) || burstsTooNear(centre)) {
        return false;
    }
    for (const float spread : {cputuning::spreadLow, cputuning::spreadHigh}) {
        const ShotTrace edge = trace(walls, own, x, y, heading, spread);
        if (edge.end == ShotEnd::Shooter || burstsTooNear(edge)) {
            return false;
        }
    }
    // Tired of waiting for a shot that cannot come back, it takes one that may.
    if (!own.large && !impatient_) {
        const double care = tuning_.returnCareDegrees;
        if (comesBackIfMissed(walls, own, x, y, heading) ||
            (care > 0.0 && (comesBackIfMissed(walls, own, x, y, heading - care) ||
                            comesBackIfMissed(walls, own, x, y, heading + care)))) {
            return false;
        }
    }
    judged.good = true;
    judged.flightTicks = centre.ticks;
    *flightTicks = centre.ticks;
    return true;
}

CpuPlayer::Move CpuPlayer::drive(const WallGrid& walls, const Own& own) {
    const sf::Vector2i here = cellOf(own.x, own.y);
    const MazeRoutes routes(walls, here);

    int opponentSteps = -1;
    sf::Vector2i goal = here;
    for (const TracedTank& opponent : opponents_) {
        const int steps = routes.steps(cellOf(opponent.x, opponent.y));
        if (steps != MazeRoutes::unreachable && (opponentSteps < 0 || steps < opponentSteps)) {
            opponentSteps = steps;
            goal = cellOf(opponent.x, opponent.y);
        }
    }
    bool fetching = false;
    if (!own.powered) {
        int nearest = -1;
        for (const sf::Vector2i& cell : powerupCells_) {
            const int steps = routes.steps(cell);
            const bool worth = steps <= cputuning::powerupNearSteps || opponentSteps < 0 ||
                               steps <= opponentSteps + cputuning::powerupDetourSteps;
            if (steps != MazeRoutes::unreachable && worth && (nearest < 0 || steps < nearest)) {
                nearest = steps;
                goal = cell;
                fetching = true;
            }
        }
    }
    if (detour_ && (*detour_ == here || fetching || opponentSteps < 0)) {
        detour_.reset();
    }
    if (detour_) {
        goal = *detour_;
    } else if (backOff_ == 0 && !fetching &&
               (opponentSteps < 0 || opponentSteps <= cputuning::standOffSteps)) {
        // Nobody to reach, or near enough: stay and look for a line of fire.
        trailLength_ = 0;
        if (opponentSteps < 0 || ++standing_ < cputuning::standingTicks) {
            return {};
        }
        // No line of fire from here for a while: go where there may be one.
        standing_ = 0;
        detour_ = own.large ? cellAwayFrom(walls, goal, here) : goal;
        impatient_ = true;
        if (*detour_ == here) {
            detour_.reset();
            backOff_ = cputuning::backOffTicks;
        } else {
            goal = *detour_;
        }
    }

    Move move;
    if (backOff_ > 0) {
        --backOff_;
        move = {1, -1};
    } else {
        const std::vector<sf::Vector2i> path = routes.pathTo(goal);
        sf::Vector2f aim = cellCentre(goal.x, goal.y);
        if (!path.empty()) {
            // The farthest of the next few cells in straight reach; failing
            // that, the middle of this cell, from where the next one is.
            const sf::Vector2f middle = cellCentre(here.x, here.y);
            aim = distance(own.x, own.y, middle.x, middle.y) > own.speed
                      ? middle
                      : cellCentre(path.front().x, path.front().y);
            const int last = std::min<int>(cputuning::lookAheadCells, path.size()) - 1;
            for (int i = last; i >= 0; --i) {
                const sf::Vector2f centre = cellCentre(path[i].x, path[i].y);
                if (straightRoom(walls, own.x, own.y, centre.x, centre.y)) {
                    aim = centre;
                    break;
                }
            }
        }
        move = steerTowards(own, aim.x, aim.y);
    }

    // A tank that keeps trying to drive without getting anywhere is caught
    // on a corner: back off for a moment.
    if (move.drive == 0) {
        trailLength_ = 0;
        return move;
    }
    const int slot = trailLength_ % cputuning::stuckTicks;
    if (trailLength_ >= cputuning::stuckTicks && backOff_ == 0) {
        const sf::Vector2<double>& then = trail_[slot];
        if (distance(then.x, then.y, own.x, own.y) < cputuning::stuckDistance) {
            backOff_ = cputuning::backOffTicks;
            trailLength_ = 0;
            return move;
        }
    }
    trail_[slot] = {own.x, own.y};
    ++trailLength_;
    return move;
}

sf::Vector2i CpuPlayer::cellAwayFrom(const WallGrid& walls, sf::Vector2i opponent,
                                     sf::Vector2i here) {
    // The nearest cell at least the burst's safe distance from the opponent
    // by the maze's ways.
    const MazeRoutes fromOpponent(walls, opponent);
    const MazeRoutes fromHere(walls, here);
    sf::Vector2i best = here;
    int bestSteps = -1;
    for (int x = 0; x < tuning::boardCells; ++x) {
        for (int y = 0; y < tuning::boardCells; ++y) {
            const sf::Vector2i cell{x, y};
            const int steps = fromHere.steps(cell);
            if (fromOpponent.steps(cell) >= cputuning::largeStandOffSteps &&
                steps != MazeRoutes::unreachable && (bestSteps < 0 || steps < bestSteps)) {
                best = cell;
                bestSteps = steps;
            }
        }
    }
    return best;
}

CpuPlayer::Move CpuPlayer::steerTowards(const Own& own, double targetX, double targetY) const {
    Move move;
    if (distance(own.x, own.y, targetX, targetY) < own.speed) {
        return move;
    }
    const double left = wrapDegrees(headingTo(own.x, own.y, targetX, targetY) - own.angle);
    if (std::fabs(left) > own.turnSpeed / 2.0) {
        move.turn = left > 0 ? 1 : -1;
    }
    if (std::fabs(left) < cputuning::driveConeDegrees) {
        move.drive = 1;
    }
    return move;
}

bool CpuPlayer::straightRoom(const WallGrid& walls, double fromX, double fromY, double toX,
                             double toY) const {
    const double length = distance(fromX, fromY, toX, toY);
    const int samples = static_cast<int>(std::ceil(length / cputuning::clearanceSampleStep));
    const double half = tuning::tankMargin + cputuning::clearance;
    for (int i = 1; i <= samples; ++i) {
        const double t = static_cast<double>(i) / samples;
        const double x = fromX + (toX - fromX) * t;
        const double y = fromY + (toY - fromY) * t;
        if (x <= half || y <= half || x >= tuning::boardSize - half ||
            y >= tuning::boardSize - half) {
            return false;
        }
        const sf::FloatRect box(static_cast<float>(x - half), static_cast<float>(y - half),
                                static_cast<float>(2 * half), static_cast<float>(2 * half));
        if (probeNeighbourhood(box, walls, tuning::tankWallThickness) != WallHit::None) {
            return false;
        }
    }
    return true;
}

CpuPlayer::Move CpuPlayer::dodge(const WallGrid& walls, const Own& own, Move wanted) {
    const int horizon = tuning_.dodgeTicks;
    // Ways out that change course do so this far into the horizon.
    const int firstTicks = horizon / 2;
    if (collectThreats(walls, own) == 0) {
        escape_.active = false;
        return wanted;
    }
    const MoveOutlook wantedOutlook = outlook(walls, own, wanted, firstTicks);
    if (wantedOutlook.hit > horizon) {
        escape_.active = false;
        return wanted;
    }
    // A way out found earlier is kept while it stays one.
    if (escape_.active) {
        const int switchTicks = std::max(0, static_cast<int>(escape_.switchAt - thinks_));
        if (firstHit(walls, own, escape_.first, switchTicks, escape_.then) > horizon) {
            return switchTicks > 0 ? escape_.first : escape_.then;
        }
        escape_.active = false;
    }
    // Each move is looked at once, and what it shows serves both the choice
    // of the safest and, should none be safe, the ways out starting with it.
    std::array<MoveOutlook, std::size(allMoves)> outlooks;
    for (std::size_t i = 0; i < outlooks.size(); ++i) {
        const Move move = allMoves[i];
        const bool isWanted = move.turn == wanted.turn && move.drive == wanted.drive;
        outlooks[i] = isWanted ? wantedOutlook : outlook(walls, own, move, firstTicks);
    }
    // Of equally safe moves, the one nearest to what it wanted to do.
    const auto likeness = [&wanted](Move move) {
        return (move.turn == wanted.turn ? 1 : 0) + (move.drive == wanted.drive ? 2 : 0);
    };
    Move best = wanted;
    int bestHit = 0;
    for (std::size_t i = 0; i < outlooks.size(); ++i) {
        const Move move = allMoves[i];
        const int hit = outlooks[i].hit;
        if (hit > bestHit || (hit == bestHit && likeness(move) > likeness(best))) {
            best = move;
            bestHit = hit;
        }
    }
    // Hit whatever it keeps doing: look for a way out that changes course
    // once, a little later.
    if (bestHit > horizon) {
        return best;
    }
    for (std::size_t i = 0; i < outlooks.size(); ++i) {
        const Move first = allMoves[i];
        // Hit before the change: no way out starts like this.
        if (outlooks[i].hit <= firstTicks) {
            continue;
        }
        for (const Move then : allMoves) {
            TankCourse rest = outlooks[i].halfway;
            int restHit = horizon + 1;
            for (int tick = firstTicks + 1; tick <= horizon; ++tick) {
                advanceCourse(walls, own, rest, then);
                if (touched(rest, tick)) {
                    restHit = tick;
                    break;
                }
            }
            if (restHit > bestHit) {
                bestHit = restHit;
                best = first;
                escape_ = {true, first, thinks_ + static_cast<unsigned>(firstTicks), then};
            }
        }
    }
    return best;
}

void CpuPlayer::addThreat(int tick, const sf::FloatRect& box) {
    sf::FloatRect& span = threatSpans_[tick];
    if (threats_[tick].empty()) {
        span = box;
    } else {
        const float right = std::max(span.left + span.width, box.left + box.width);
        const float bottom = std::max(span.top + span.height, box.top + box.height);
        span.left = std::min(span.left, box.left);
        span.top = std::min(span.top, box.top);
        span.width = right - span.left;
        span.height = bottom - span.top;
    }
    threats_[tick].push_back(box);
}

int CpuPlayer::scanThreats(const TrackedBullet& bullet, const Own& own, double speed, int from,
                           int to, int& count) {
    // Copies, so that noting a threat does not make them be read again.
    const double x = own.x;
    const double y = own.y;
    const double tankReach = tankReach_;
    const int head = bullet.head;
    for (int tick = from; tick <= to; ++tick) {
        const int slot = (head + tick) & (futureSize - 1);
        const sf::Vector2<double>& at = bullet.positions[slot];
        const double away = squaredDistance(at.x, at.y, x, y);
        // Even flying straight at the tank, after a sideways step out of a
        // wall of up to three velocity lengths, it could no longer touch it
        // within the horizon.
        const double stillPossible = tankReach + speed * ticksLeft_[tick];
        if (away > stillPossible * stillPossible) {
            return tick;
        }
        if (away < touchSquared_[tick] && bullet.steps[slot].motion.armTime <= 0) {
            addThreat(tick, bullet.steps[slot].box);
            ++count;
        }
    }
    return to + 1;
}

int CpuPlayer::collectThreats(const WallGrid& walls, const Own& own) {
    int count = 0;
    for (int tick = 0; tick <= cputuning::dodgeTicks; ++tick) {
        threats_[tick].clear();
        threatSpans_[tick] = {};
    }
    const int horizon = tuning_.dodgeTicks;
    tankReach_ = own.speed * horizon + touchReach;
    for (int tick = 0; tick <= horizon; ++tick) {
        const double reach = own.speed * tick + touchReach;
        touchSquared_[tick] = reach * reach;
        ticksLeft_[tick] = static_cast<double>(horizon - tick + 3);
    }
    for (auto& [id, bullet] : bullets_) {
        const BulletMotion& seen = bullet.seen;
        const double speed = std::sqrt(seen.vx * seen.vx + seen.vy * seen.vy);
        const double farthest = tankReach_ + speed * (horizon + 3);
        if (thinks_ - bullet.firstSeen < static_cast<unsigned>(tuning_.reactionTicks) ||
            squaredDistance(seen.x, seen.y, own.x, own.y) > farthest * farthest) {
            continue;
        }
        if (!bullet.catchUp(walls, thinks_)) {
            // Not where it must be: taken afresh, as armed.
            startTracking(bullet, true);
        }
        // The steps worked out already, then, past them, one more at a time
        // for as long as it stays worth following.
        int tick = scanThreats(bullet, own, speed, 1, std::min(horizon, bullet.known - 1), count);
        while (tick <= horizon && tick == bullet.known && !bullet.ends) {
            bullet.extend(walls);
            if (scanThreats(bullet, own, speed, tick, tick, count) == tick) {
                break;
            }
            ++tick;
        }
        const BulletStep& last = bullet.ahead(bullet.known - 1);
        if (tick > horizon || !bullet.ends || !bullet.large || last.fuse != 0 ||
            bullet.known > horizon) {
            continue;
        }
        // A large bullet bursting within the horizon: its ring of fragments,
        // first moving the tick after.
        for (int i = 0; i < tuning::fragmentCount; ++i) {
            const sf::Vector2<double> velocity =
                bulletVelocity(i * tuning::fragmentAngleStep, 0.0f, tuning::fragmentSpeed);
            BulletMotion fragment{last.motion.x,
                                  last.motion.y,
                                  velocity.x,
                                  velocity.y,
                                  0,
                                  0,
                                  tuning::fragmentLifetimeBase,
                                  tuning::bulletArmTime};
            sf::FloatRect box(0.0f, 0.0f, tuning::bulletBoxSize, tuning::bulletBoxSize);
            for (int t = bullet.known; t <= horizon; ++t) {
                advanceBullet(fragment, box, walls);
                const double away = squaredDistance(fragment.x, fragment.y, own.x, own.y);
                const double reach = own.speed * t + touchReach;
                if (fragment.armTime <= 0 && away < reach * reach) {
                    addThreat(t, box);
                    ++count;
                }
            }
        }
    }
    return count;
}

CpuPlayer::TankCourse CpuPlayer::courseOf(const Own& own) {
    const double heading = toRadians(own.angle);
    return {own.x, own.y, gamemaths::cos(heading), gamemaths::sin(heading)};
}

void CpuPlayer::advanceCourse(const WallGrid& walls, const Own& own, TankCourse& course,
                              Move move) const {
    // The heading turns by the same step every tick: its direction is
    // rotated rather than worked out afresh.
    if (move.turn != 0) {
        const double sine = move.turn * turnSine_;
        const double turnedX = course.dirX * turnCosine_ - course.dirY * sine;
        course.dirY = course.dirY * turnCosine_ + course.dirX * sine;
        course.dirX = turnedX;
    }
    if (move.drive != 0) {
        slideTank(walls, course.x, course.y, course.dirX * own.speed * move.drive,
                  course.dirY * own.speed * move.drive);
    }
}

bool CpuPlayer::touched(const TankCourse& course, int tick) const {
    const sf::FloatRect hitBox = tankHitBox(course.x, course.y, cputuning::dodgeMargin);
    if (!boxesOverlap(hitBox, threatSpans_[tick])) {
        return false;
    }
    for (const sf::FloatRect& threat : threats_[tick]) {
        if (boxesOverlap(hitBox, threat)) {
            return true;
        }
    }
    return false;
}

int CpuPlayer::firstHit(const WallGrid& walls, const Own& own, Move first, int firstTicks,
                        Move then) const {
    TankCourse course = courseOf(own);
    for (int tick = 1; tick <= tuning_.dodgeTicks; ++tick) {
        advanceCourse(walls, own, course, tick <= firstTicks ? first : then);
        if (touched(course, tick)) {
            return tick;
        }
    }
    return tuning_.dodgeTicks + 1;
}

CpuPlayer::MoveOutlook CpuPlayer::outlook(const WallGrid& walls, const Own& own, Move move,
                                          int halfTicks) const {
    TankCourse course = courseOf(own);
    MoveOutlook seen{tuning_.dodgeTicks + 1, course};
    for (int tick = 1; tick <= tuning_.dodgeTicks; ++tick) {
        advanceCourse(walls, own, course, move);
        if (tick == halfTicks) {
            seen.halfway = course;
        }
        if (touched(course, tick)) {
            seen.hit = tick;
            break;
        }
    }
    return seen;
}

bool CpuPlayer::decideFire(const WallGrid& walls, const Own& own, Move move) {
    if (opponents_.empty()) {
        onTargetTicks_ = 0;
        return false;
    }
    // The shot leaves after this tick's turn and drive.
    const Pose pose =
        stepPose(walls, {own.x, own.y, own.angle}, move.turn, move.drive, own.speed, own.turnSpeed);
    int flight = 0;
    if (!goodShot(walls, own, pose.x, pose.y, pose.angle + aimError_, &flight)) {
        onTargetTicks_ = 0;
        return false;
    }
    ++onTargetTicks_;
    if (!own.gunReady || onTargetTicks_ < tuning_.reactionTicks ||
        thinks_ - lastShot_ < static_cast<unsigned>(tuning_.shotIntervalTicks)) {
        return false;
    }
    lastShot_ = thinks_;
    impatient_ = false;
    // The next line of fire is judged afresh.
    solution_.valid = false;
    onTargetTicks_ = 0;
    aimError_ = random_.between(-tuning_.aimErrorDegrees, tuning_.aimErrorDegrees);
    return true;
}

TankInput CpuPlayer::press(Move move, bool fire) {
    std::array<bool, controlCount> wanted{};
    wanted[static_cast<int>(TankControl::Left)] = move.turn < 0;
    wanted[static_cast<int>(TankControl::Right)] = move.turn > 0;
    wanted[static_cast<int>(TankControl::Forward)] = move.drive > 0;
    wanted[static_cast<int>(TankControl::Back)] = move.drive < 0;
    wanted[static_cast<int>(TankControl::Fire)] = fire;
    TankInput input;
    // Fire counts as pressed only when it goes down, as a person's key does.
    input.firePressed = fire && !held_[static_cast<int>(TankControl::Fire)];
    for (int control = 0; control < controlCount; ++control) {
        held_[control] = wanted[control];
        input.setHeld(static_cast<TankControl>(control), wanted[control]);
    }
    return input;
}
