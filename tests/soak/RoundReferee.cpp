#include "RoundReferee.h"

#include "SoakFailure.h"
#include "game/Bullet.h"
#include "game/Player.h"
#include "game/Powerup.h"
#include "game/PowerupEntity.h"
#include "game/Tuning.h"
#include "scenes/GameScene.h"
#include "scenes/MenuScene.h"

#include <algorithm>
#include <cmath>
#include <sstream>

using Effect = RoundReferee::Effect;

namespace {

// The game keeps boxes in single precision: positions closer than this to a
// rule's line are given the benefit of the doubt, either way.
constexpr double slack = 1e-3;
constexpr double degrees = M_PI / 180.0;

struct Box {
    double left;
    double top;
    double right;
    double bottom;
};

Box boxOf(const sf::FloatRect& rect) {
    return {std::min<double>(rect.left, rect.left + rect.width),
            std::min<double>(rect.top, rect.top + rect.height),
            std::max<double>(rect.left, rect.left + rect.width),
            std::max<double>(rect.top, rect.top + rect.height)};
}

// How deep two boxes overlap: the smaller of the shared width and height;
// zero or less when they only touch or are apart.
double overlap(const Box& a, const Box& b) {
    return std::min(std::min(a.right, b.right) - std::max(a.left, b.left),
                    std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
}

// The box a tank drives with: centred on it.
Box tankBox(double x, double y) {
    const double half = tuning::tankBoxSize / 2.0;
    return {x - half, y - half, x + half, y + half};
}

// The smaller box bullets and powerups touch: inset from the driving box's
// top-left corner.
Box hitBox(double x, double y) {
    const double left = x - tuning::tankBoxSize / 2.0 + tuning::tankHitBoxInset;
    const double top = y - tuning::tankBoxSize / 2.0 + tuning::tankHitBoxInset;
    return {left, top, left + tuning::tankHitBoxSize, top + tuning::tankHitBoxSize};
}

bool near(double a, double b, double tolerance = 1e-4) {
    return std::abs(a - b) <= tolerance;
}

// A square box of side `size` centred on (x, y).
Box squareAround(double x, double y, double size) {
    return {x - size / 2, y - size / 2, x + size / 2, y + size / 2};
}

// Which walls between cells a bullet's box overlaps by more than `depth`
// (a little less than zero: by as much as touching them): upright ones (on
// a cell's right side), lying ones (below a cell), and the first of each.
struct WallTouch {
    bool upright = false;
    bool lying = false;
    std::string where;
};

WallTouch touchedWalls(const WallGrid& walls, const Box& box, double depth) {
    const double cell = tuning::cellSize;
    const double thickness = tuning::bulletWallThickness;
    const int last = tuning::boardCells - 1;
    const int fromX = std::max(0, static_cast<int>(std::floor(box.left / cell)) - 1);
    const int toX = std::min(last, static_cast<int>(std::floor(box.right / cell)) + 1);
    const int fromY = std::max(0, static_cast<int>(std::floor(box.top / cell)) - 1);
    const int toY = std::min(last, static_cast<int>(std::floor(box.bottom / cell)) + 1);
    WallTouch touch;
    for (int cx = fromX; cx <= toX; ++cx) {
        for (int cy = fromY; cy <= toY; ++cy) {
            // A bullet meets the strip of a wall on the near side of the line.
            const double right = (cx + 1.0) * cell;
            const double bottom = (cy + 1.0) * cell;
            const WallCell& cellWalls = walls.at(cx, cy);
            if (cx < last && cellWalls.rightWall &&
                overlap(box, {right - thickness, cy * cell, right, bottom}) > depth) {
                if (!touch.upright && !touch.lying) {
                    touch.where = "the right wall of cell (" + std::to_string(cx) + ", " +
                                  std::to_string(cy) + ")";
                }
                touch.upright = true;
            }
            if (cy < last && cellWalls.bottomWall &&
                overlap(box, {cx * cell, bottom - thickness, right, bottom}) > depth) {
                if (!touch.upright && !touch.lying) {
                    touch.where = "the bottom wall of cell (" + std::to_string(cx) + ", " +
                                  std::to_string(cy) + ")";
                }
                touch.lying = true;
            }
        }
    }
    return touch;
}

Effect effectOf(const Player& tank) {
    const Powerup* carried = tank.powerup.get();
    if (carried == nullptr) {
        return Effect::None;
    }
    if (dynamic_cast<const SpeedPowerup*>(carried) != nullptr) {
        return Effect::Speed;
    }
    if (dynamic_cast<const RapidFirePowerup*>(carried) != nullptr) {
        return Effect::RapidFire;
    }
    if (dynamic_cast<const LargeBulletPowerup*>(carried) != nullptr) {
        return Effect::LargeShot;
    }
    throw SoakFailure("a tank carries an effect of no known kind");
}

// The effect a powerup lying on the board gives.
Effect effectOfType(int type) {
    switch (type) {
    case SpeedType:
        return Effect::Speed;
    case RapidFireType:
        return Effect::RapidFire;
    case LargeBulletType:
        return Effect::LargeShot;
    default:
        return Effect::None;
    }
}

const char* nameOf(Effect effect) {
    switch (effect) {
    case Effect::Speed:
        return "speed";
    case Effect::RapidFire:
        return "rapid fire";
    case Effect::LargeShot:
        return "large shot";
    case Effect::None:
        break;
    }
    return "no effect";
}

bool timed(Effect effect) {
    return effect == Effect::Speed || effect == Effect::RapidFire;
}

double boxSizeOf(const Bullet& bullet) {
    return dynamic_cast<const LargeBullet*>(&bullet) != nullptr ? tuning::largeBulletBoxSize
                                                                : tuning::bulletBoxSize;
}

std::string pointText(double x, double y) {
    std::ostringstream text;
    text << "(" << x << ", " << y << ")";
    return text.str();
}

} // namespace

RoundReferee::RoundReferee(const GameScene& round, long roundNumber)
    : round(&round), roundAlive(round.lifetime()), roundNumber(roundNumber) {
    look();
    // A tank makes its light on its first update: with none made yet, the
    // round has not ticked and the guns are still loading.
    for (int number = 1; number <= 4; ++number) {
        if (tanksNow[number].listed && tankObjects[number]->light) {
            fresh = false;
        }
    }
    for (int number = 1; number <= 4; ++number) {
        if (tanksNow[number].listed) {
            TankRecord& record = tankRecords[number];
            record.effect = effectOf(*tankObjects[number]);
            if (fresh) {
                record.lastShot = 0;
                record.reload = tuning::startCooldown;
            }
        }
    }
    for (const BulletNow& seen : bullets) {
        track(*seen.bullet, *seen.record);
    }
    tanksBefore = tanksNow;
    powerupsBefore = powerupsNow;
}

bool RoundReferee::watches(const GameScene* candidate) const {
    return candidate == round && !roundAlive.expired();
}

void RoundReferee::fail(const std::string& rule, const std::string& what) const {
    std::ostringstream message;
    message << "round " << roundNumber << ", tick " << tick << ": " << rule << ": " << what;
    throw SoakFailure(message.str());
}

std::string RoundReferee::tankName(int number) const {
    return std::string(playerColourNames[number]) + " tank";
}

void RoundReferee::beforeTick() {
    // Paused, or over: the round's objects stand still this tick.
    stepping = round->sim.roundState == RoundState::Playing &&
               !(round->pauseMenu && !round->pauseMenu->closing);
    timerBefore = round->sim.powerupTimer;
    stateBefore = static_cast<int>(round->sim.roundState);
    winnerBefore = round->sim.winner;
}

void RoundReferee::afterTick() {
    if (!stepping) {
        if (static_cast<int>(round->sim.roundState) != stateBefore ||
            round->sim.winner != winnerBefore) {
            fail("the round is decided on time", "the result changed while the round stood still");
        }
        return;
    }
    // The powerup timer runs down (or is drawn afresh) on every tick the
    // round plays: unchanged, the round was waiting on its way to becoming
    // the current scene and was not updated.
    if (round->sim.powerupTimer == timerBefore) {
        return;
    }
    ++tick;
    look();
    checkBoard();
    recordBullets();
    checkLifetimes();
    checkFlights();
    checkHits();
    checkPowerupsTaken();
    checkShotsAndEffects();
    checkDecision();
    tanksBefore = tanksNow;
    powerupsBefore = powerupsNow;
    // Forget what has left the board.
    for (auto it = bulletRecords.begin(); it != bulletRecords.end();) {
        it = it->second.seenAt == tick ? std::next(it) : bulletRecords.erase(it);
    }
}

void RoundReferee::look() {
    tanksNow = {};
    tankObjects = {};
    powerupsNow.clear();
    bullets.clear();
    shots = {};
    for (const auto& object : round->sim.objects) {
        if (const auto* tank = dynamic_cast<const Player*>(object.get())) {
            const int number = tank->number;
            if (number < 1 || number > 4 || tanksNow[number].listed) {
                fail("tanks stay on the board", "a tank numbered " + std::to_string(number));
            }
            tanksNow[number] = {true, !tank->dead, tank->x, tank->y, tank->angle};
            tankObjects[number] = tank;
        } else if (const auto* bullet = dynamic_cast<const Bullet*>(object.get())) {
            auto [entry, added] = bulletRecords.try_emplace(bullet->serial);
            if (added) {
                entry->second.born = tick;
            }
            entry->second.seenAt = tick;
            bullets.push_back({bullet, &entry->second});
        } else if (const auto* powerup = dynamic_cast<const PowerupEntity*>(object.get())) {
            // A powerup lies in the middle of its cell.
            const float left =
                static_cast<float>(tuning::cellSize * powerup->cellX) + tuning::powerupBoxInset;
            const float top =
                static_cast<float>(tuning::cellSize * powerup->cellY) + tuning::powerupBoxInset;
            powerupsNow.push_back({powerup->serial,
                                   powerup->type,
                                   powerup->dead,
                                   {left, top, tuning::powerupBoxSize, tuning::powerupBoxSize}});
        }
    }
}

void RoundReferee::checkBoard() {
    const double size = tuning::boardSize;
    for (int number = 1; number <= 4; ++number) {
        const TankSeen& tank = tanksNow[number];
        if (!tank.listed) {
            continue;
        }
        const Box box = tankBox(tank.x, tank.y);
        if (box.left < -slack || box.top < -slack || box.right > size + slack ||
            box.bottom > size + slack) {
            std::ostringstream what;
            what << tankName(number) << " at (" << tank.x << ", " << tank.y
                 << ") reaches past the edge";
            fail("tanks stay on the board", what.str());
        }
        checkWalls(tank, number);
    }
    for (const BulletNow& seen : bullets) {
        const Bullet& bullet = *seen.bullet;
        // A bullet turns at the edge once its box reaches it; it may be one
        // tick's travel past by then, and a fresh shot leaves the gun above
        // the tank's centre.
        const double speed = std::hypot(bullet.vx, bullet.vy);
        const double reach = speed + tuning::basicMuzzleRaise + slack;
        if (bullet.x < -reach || bullet.y < -reach || bullet.x > size + reach ||
            bullet.y > size + reach) {
            std::ostringstream what;
            what << "a bullet at (" << bullet.x << ", " << bullet.y << ") has left the board";
            fail("bullets stay on the board", what.str());
        }
    }
}

void RoundReferee::checkWalls(const TankSeen& tank, int number) {
    // A wall is a strip of the tanks' wall thickness along the line between
    // two cells, as long as the cell; the outer walls are the board's edge.
    const Box box = tankBox(tank.x, tank.y);
    const double half = tuning::tankWallThickness / 2.0;
    const int cell = tuning::cellSize;
    const int last = tuning::boardCells - 1;
    const int fromX = std::max(0, static_cast<int>(std::floor(box.left / cell)) - 1);
    const int toX = std::min(last, static_cast<int>(std::floor(box.right / cell)) + 1);
    const int fromY = std::max(0, static_cast<int>(std::floor(box.top / cell)) - 1);
    const int toY = std::min(last, static_cast<int>(std::floor(box.bottom / cell)) + 1);
    for (int cx = fromX; cx <= toX; ++cx) {
        for (int cy = fromY; cy <= toY; ++cy) {
            const WallCell& walls = round->sim.walls.at(cx, cy);
            const double right = (cx + 1.0) * cell;
            const double bottom = (cy + 1.0) * cell;
            const bool intoRight =
                cx < last && walls.rightWall &&
                overlap(box, {right - half, cy * 1.0 * cell, right + half, bottom}) > slack;
            const bool intoBottom =
                cy < last && walls.bottomWall &&
                overlap(box, {cx * 1.0 * cell, bottom - half, right, bottom + half}) > slack;
            if (intoRight || intoBottom) {
                std::ostringstream what;
                what << tankName(number) << " at (" << tank.x << ", " << tank.y << ") is in the "
                     << (intoRight ? "right" : "bottom") << " wall of cell (" << cx << ", " << cy
                     << ")";
                fail("walls stop tanks", what.str());
            }
        }
    }
}

void RoundReferee::recordBullets() {
    for (const BulletNow& seen : bullets) {
        BulletRecord& record = *seen.record;
        if (record.born != tick || record.seenAt != tick || record.shot != Shot::Unknown) {
            continue;
        }
        const Bullet& bullet = *seen.bullet;
        const bool large = dynamic_cast<const LargeBullet*>(&bullet) != nullptr;
        // A large bullet bursting this tick leaves its fragments where it is.
        bool fragment = false;
        for (const BulletNow& other : bullets) {
            if (!large && other.bullet->dead && other.record->born < tick &&
                other.record->spentAt < 0 &&
                dynamic_cast<const LargeBullet*>(other.bullet) != nullptr &&
                other.bullet->x == bullet.x && other.bullet->y == bullet.y) {
                fragment = true;
                break;
            }
        }
        if (fragment) {
            record.shot = Shot::Fragment;
            continue;
        }
        record.shot = large ? Shot::Large : Shot::Basic;
        // Any other bullet is a shot, fired this tick by a tank that was
        // alive when the tick began, and leaves from its gun: just ahead of
        // it, a little to the left for a large shot and a little up (where
        // the turret is drawn) for a basic one.
        int shooter = 0;
        for (int number = 1; number <= 4 && shooter == 0; ++number) {
            const TankSeen& tank = tanksNow[number];
            if (!tanksBefore[number].alive || !tank.listed) {
                continue;
            }
            const double heading =
                (tank.angle - (large ? tuning::largeMuzzleAngleOffset : 0.0)) * degrees;
            const double gunX = tank.x + tuning::muzzleDistance * std::cos(heading);
            const double gunY = tank.y + tuning::muzzleDistance * std::sin(heading) -
                                (large ? 0.0 : tuning::basicMuzzleRaise);
            if (near(bullet.x, gunX, slack) && near(bullet.y, gunY, slack)) {
                shooter = number;
            }
        }
        if (shooter == 0) {
            std::ostringstream what;
            what << "a " << (large ? "large" : "basic") << " bullet appeared at (" << bullet.x
                 << ", " << bullet.y << ") at no tank's gun";
            fail("bullets come from guns", what.str());
        }
        if (shots[shooter] != nullptr) {
            fail("guns reload", tankName(shooter) + " fired twice in one tick");
        }
        shots[shooter] = &bullet;
    }
}

void RoundReferee::checkLifetimes() {
    for (const BulletNow& seen : bullets) {
        BulletRecord& record = *seen.record;
        const Bullet& bullet = *seen.bullet;
        if (record.spentAt >= 0) {
            fail("bullets expire", "a spent bullet is still on the board a tick later");
        }
        // Ticks of flight: a bullet first moves on the tick after it appears.
        const long age = tick - record.born;
        long lifetime = tuning::bulletLifetime;
        if (record.shot == Shot::Large) {
            // Bursts when its fuse runs out, if nothing set it off earlier.
            lifetime = std::min(tuning::bulletLifetime, tuning::largeBulletFuse);
        } else if (record.shot == Shot::Fragment) {
            lifetime = tuning::fragmentLifetimeBase + tuning::fragmentLifetimeRange - 1;
        }
        if (!bullet.dead && age >= lifetime) {
            std::ostringstream what;
            what << "a bullet is still flying after " << age << " ticks, its lifetime is "
                 << lifetime;
            fail("bullets expire", what.str());
        }
        {
            // The box a bullet hits with is its own size and sits on it (off
            // by at most the sideways steps out of a wall), from the tick the
            // bullet appears.
            const double size =
                record.shot == Shot::Large ? tuning::largeBulletBoxSize : tuning::bulletBoxSize;
            const Box box = boxOf(bullet.bounds);
            const double drift = std::hypot((box.left + box.right) / 2 - bullet.x,
                                            (box.top + box.bottom) / 2 - bullet.y);
            if (record.shot != Shot::Unknown &&
                (!near(box.right - box.left, size) || !near(box.bottom - box.top, size) ||
                 drift > 3.0 * std::hypot(bullet.vx, bullet.vy) + slack)) {
                fail("bullets hit with their own box",
                     "a bullet's box is not its size or not on it");
            }
        }
        if (bullet.dead) {
            record.spentAt = tick;
        }
    }
}

namespace {

// One tick of a bullet's flight as the rules have it: straight on by its
// velocity, then a rebound on each axis that is told to: the velocity's
// sign flips on that axis; but a bullet still in a wall on the tick after it
// rebounded from it keeps going and steps sideways, one velocity's length
// out of an upright wall and two out of a lying one, turning the other way.
RoundReferee::Flight fly(RoundReferee::Flight f, bool onX, bool onY) {
    f.x += f.vx;
    f.y += f.vy;
    if (onX) {
        f.vx = -f.vx;
        if (++f.reboundsX == 2) {
            f.vx = -f.vx;
            f.vy = -f.vy;
            f.y += f.vx;
            f.x += f.vy;
        }
    } else {
        f.reboundsX = 0;
    }
    if (onY) {
        f.vy = -f.vy;
        if (++f.reboundsY == 2) {
            f.vx = -f.vx;
            f.vy = -f.vy;
            f.y += 2.0 * f.vx;
            f.x += 2.0 * f.vy;
        }
    } else {
        f.reboundsY = 0;
    }
    return f;
}

bool sameFlight(const RoundReferee::Flight& a, const RoundReferee::Flight& b) {
    constexpr double same = 1e-9;
    return near(a.x, b.x, same) && near(a.y, b.y, same) && near(a.vx, b.vx, same) &&
           near(a.vy, b.vy, same);
}

} // namespace

void RoundReferee::track(const Bullet& bullet, BulletRecord& record) {
    // Its counts of rebounds so far are taken as they are; from here on the
    // rules count them.
    record.flight = {bullet.x, bullet.y, bullet.vx, bullet.vy, bullet.bouncesX, bullet.bouncesY};
    record.tracked = true;
}

void RoundReferee::checkFlights() {
    for (const BulletNow& seen : bullets) {
        const Bullet& bullet = *seen.bullet;
        BulletRecord& record = *seen.record;
        if (record.tracked) {
            checkFlight(bullet, record);
        } else {
            track(bullet, record);
        }
        checkThroughWalls(bullet, record);
    }
}

void RoundReferee::checkFlight(const Bullet& bullet, BulletRecord& record) {
    const Flight& from = record.flight;
    const double size = boxSizeOf(bullet);
    // The edge turns a bullet whose centre comes within half its box of it
    // (in whole pixels); walls turn it when its box, where it got to before
    // turning, overlaps their strip.
    const double edge = std::trunc(size / 2);
    const double far = tuning::boardSize - edge;
    const double reachedX = from.x + from.vx;
    const double reachedY = from.y + from.vy;
    const Box box = squareAround(reachedX, reachedY, size);
    const WallTouch sure = touchedWalls(round->sim.walls, box, slack);
    const WallTouch maybe = touchedWalls(round->sim.walls, box, -slack);
    constexpr double exact = 1e-9;
    const bool edgeXSure = reachedX < edge - exact || reachedX > far + exact;
    const bool edgeXMaybe = reachedX <= edge + exact || reachedX >= far - exact;
    const bool edgeYSure = reachedY < edge - exact || reachedY > far + exact;
    const bool edgeYMaybe = reachedY <= edge + exact || reachedY >= far - exact;
    // Only one wall turns a bullet in a tick: touching an upright and a
    // lying one at once, either may be the one.
    const bool uprightSure = sure.upright && !maybe.lying;
    const bool lyingSure = sure.lying && !maybe.upright;

    const Flight seen{bullet.x, bullet.y, bullet.vx, bullet.vy, 0, 0};
    std::string rule;
    std::string what;
    for (int onX = 0; onX <= 1; ++onX) {
        for (int onY = 0; onY <= 1; ++onY) {
            const Flight next = fly(from, onX == 1, onY == 1);
            if (!sameFlight(next, seen)) {
                continue;
            }
            std::string broken;
            std::string brokenRule = "bullets rebound off walls and the edge";
            if (onX == 1 && !edgeXMaybe && !maybe.upright) {
                broken = "turned across with no wall or edge beside it";
            } else if (onY == 1 && !edgeYMaybe && !maybe.lying) {
                broken = "turned up or down with no wall or edge above or below it";
            } else if (onX == 1 && onY == 1 && !edgeXMaybe && !edgeYMaybe) {
                broken = "turned off two walls in one tick";
            } else if (onX == 0 && (edgeXSure || uprightSure)) {
                brokenRule = "bullets never pass through walls";
                broken = "flew on into " + (edgeXSure ? std::string("the edge") : sure.where);
            } else if (onY == 0 && (edgeYSure || lyingSure)) {
                brokenRule = "bullets never pass through walls";
                broken = "flew on into " + (edgeYSure ? std::string("the edge") : sure.where);
            }
            if (broken.empty()) {
                record.flight = next;
                return;
            }
            if (what.empty()) {
                rule = brokenRule;
                what = broken;
            }
        }
    }
    std::ostringstream message;
    message << "a bullet at " << pointText(from.x, from.y) << " flying "
            << pointText(from.vx, from.vy) << " reached " << pointText(reachedX, reachedY)
            << " and went on from " << pointText(bullet.x, bullet.y) << " flying "
            << pointText(bullet.vx, bullet.vy);
    if (what.empty()) {
        fail("bullets fly straight and rebound with the sign the wall gives", message.str());
    }
    fail(rule, message.str() + ": it " + what);
}

void RoundReferee::checkThroughWalls(const Bullet& bullet, BulletRecord& record) {
    const double half = boxSizeOf(bullet) / 2;
    const double cell = tuning::cellSize;
    const double thickness = tuning::bulletWallThickness;
    const int last = tuning::boardCells - 1;
    // Clear of every line between cells and the wall strip before it.
    const auto clear = [&](double centre) {
        for (int line = 1; line <= last; ++line) {
            if (centre - half - slack < line * cell &&
                centre + half + slack > line * cell - thickness) {
                return false;
            }
        }
        return true;
    };
    // Near a wall's end a bullet may round it, and in a corner its sideways
    // steps out of one wall may take it past the end of the other: a bullet
    // that came this near a wall's end while crossing its line is let be.
    const double rounding = half + 2.0 * std::hypot(bullet.vx, bullet.vy) + 1.0;
    const auto fromEnd = [cell](double along) {
        const double into = along - cell * std::floor(along / cell);
        return std::min(into, cell - into);
    };
    const auto check = [&](double across, double along, int& side, double& nearestEnd,
                           bool upright) {
        if (!clear(across)) {
            nearestEnd = std::min(nearestEnd, fromEnd(along));
            return;
        }
        const int now = static_cast<int>(std::floor(across / cell));
        nearestEnd = std::min(nearestEnd, fromEnd(along));
        if (side != noSide && now != side) {
            const int line = std::max(now, side);
            const int other = static_cast<int>(std::floor(along / cell));
            bool walled = false;
            if (line >= 1 && line <= last && other >= 0 && other <= last) {
                const WallCell& walls = upright ? round->sim.walls.at(line - 1, other)
                                                : round->sim.walls.at(other, line - 1);
                walled = upright ? walls.rightWall : walls.bottomWall;
            }
            if (std::abs(now - side) > 1 || (walled && nearestEnd > rounding)) {
                std::ostringstream what;
                what << "a bullet went from " << (upright ? "column " : "row ") << side << " to "
                     << now << " through the wall between them, now at "
                     << pointText(bullet.x, bullet.y);
                fail("bullets never pass through walls", what.str());
            }
        }
        side = now;
        nearestEnd = fromEnd(along);
    };
    check(bullet.x, bullet.y, record.column, record.nearestEndAcross, true);
    check(bullet.y, bullet.x, record.row, record.nearestEndDown, false);
}

bool RoundReferee::armed(const BulletRecord& record) const {
    const long age = tick - record.born;
    switch (record.shot) {
    case Shot::Basic:
    case Shot::Fragment:
        return age >= tuning::bulletArmTime;
    case Shot::Large:
        return age >= tuning::largeBulletArmTime;
    case Shot::Unknown:
        break;
    }
    return false;
}

bool RoundReferee::mayBeArmed(const BulletRecord& record) const {
    return record.shot == Shot::Unknown || armed(record);
}

void RoundReferee::checkHits() {
    for (int number = 1; number <= 4; ++number) {
        const TankSeen& before = tanksBefore[number];
        const TankSeen& now = tanksNow[number];
        if (!now.listed) {
            if (before.alive) {
                fail("tanks are destroyed only by armed bullets",
                     tankName(number) + " left the board without being destroyed");
            }
            continue;
        }
        if (!before.listed) {
            fail("tanks stay on the board",
                 tankName(number) + " appeared in the middle of a round");
        }
        if (!before.alive) {
            fail("armed bullets destroy tanks",
                 tankName(number) + " is still on the board a tick after it was destroyed");
        }
        const Box box = hitBox(now.x, now.y);
        bool armedTouch = false;
        bool mayBeShielded = false;
        bool mayBeHit = false;
        for (const BulletNow& seen : bullets) {
            const double depth = overlap(box, boxOf(seen.bullet->bounds));
            if (depth > -slack) {
                // The tank only looks at the first bullet it touches, so an
                // unarmed one may shield it from an armed one.
                mayBeShielded = mayBeShielded || !armed(*seen.record);
                mayBeHit = mayBeHit || mayBeArmed(*seen.record);
            }
            armedTouch = armedTouch || (depth > slack && armed(*seen.record));
        }
        if (now.alive && armedTouch && !mayBeShielded) {
            fail("armed bullets destroy tanks",
                 tankName(number) + " is touched by an armed bullet and lives on");
        }
        if (!now.alive && !mayBeHit) {
            fail("tanks are destroyed only by armed bullets",
                 tankName(number) + " was destroyed with no armed bullet on it");
        }
    }
}

void RoundReferee::checkShotsAndEffects() {
    for (int number = 1; number <= 4; ++number) {
        const TankSeen& before = tanksBefore[number];
        const TankSeen& now = tanksNow[number];
        if (!before.alive || !now.listed) {
            continue;
        }
        TankRecord& record = tankRecords[number];
        // What the tank carried when the tick began rules the whole tick:
        // an effect ending this tick still drives and fires it.
        const Effect carried = record.effect;
        record.rapidSinceShot = record.rapidSinceShot || carried == Effect::RapidFire;

        const bool fast = carried == Effect::Speed;
        const double speed = tuning::tankSpeed + (fast ? tuning::speedBoost : 0.0f);
        const double turn = tuning::tankTurnSpeed + (fast ? tuning::turnSpeedBoost : 0.0f);
        const double moved = std::hypot(now.x - before.x, now.y - before.y);
        const double turned = std::abs(std::remainder(now.angle - before.angle, 360.0));
        // Against a wall at a steep angle, the blocked part of a move is cut
        // back in slide steps, and the last step may go past nothing.
        const double reach = std::hypot(speed, static_cast<double>(tuning::slideStep));
        if (moved > reach + slack || turned > turn + slack) {
            std::ostringstream what;
            what << tankName(number) << " with " << nameOf(carried) << " moved " << moved
                 << " and turned " << turned << " in a tick";
            fail("tanks move at their speed", what.str());
        }

        const Bullet* shot = shots[number];
        if (shot != nullptr) {
            const bool large = dynamic_cast<const LargeBullet*>(shot) != nullptr;
            if (large != (carried == Effect::LargeShot)) {
                fail("powerups give their effect", tankName(number) + " with " + nameOf(carried) +
                                                       " fired a " + (large ? "large" : "basic") +
                                                       " bullet");
            }
            double expected = tuning::tankBulletSpeed + (fast ? tuning::bulletSpeedBoost : 0.0f);
            if (large) {
                expected /= tuning::largeBulletSpeedDivisor;
            }
            const double flying = std::hypot(shot->vx, shot->vy);
            if (!near(flying, expected)) {
                std::ostringstream what;
                what << tankName(number) << " with " << nameOf(carried) << " fired a bullet at "
                     << flying << " instead of " << expected;
                fail("powerups give their effect", what.str());
            }
            if (record.lastShot >= 0) {
                // Rapid fire caps what is left of the reload from the tick
                // after a shot.
                const long gap = tick - record.lastShot;
                const long needed = record.rapidSinceShot
                                        ? std::min(record.reload, tuning::rapidFireCooldownCap + 1)
                                        : record.reload;
                if (gap < needed) {
                    std::ostringstream what;
                    what << tankName(number) << " fired " << gap << " ticks after "
                         << (record.lastShot == 0 ? "the start" : "its last shot") << ", its gun "
                         << "needs " << needed;
                    fail("guns reload", what.str());
                }
            }
            record.lastShot = tick;
            record.reload = tuning::fireCooldown;
            record.rapidSinceShot = false;
        }
        if (now.alive) {
            checkEffect(number, *tankObjects[number], shot != nullptr);
        }
    }
}

void RoundReferee::checkEffect(int number, const Player& tank, bool fired) {
    TankRecord& record = tankRecords[number];
    const Effect carried = record.effect;
    const Effect held = effectOf(tank);
    const TankSeen& now = tanksNow[number];

    // The powerups this tank touches: those on the board when the tick
    // began, and those that landed in it.
    const Box box = hitBox(now.x, now.y);
    std::vector<Effect> touched;
    std::vector<Effect> maybeTouched;
    for (const auto* list : {&powerupsBefore, &powerupsNow}) {
        for (const PowerupSeen& powerup : *list) {
            const double depth = overlap(box, boxOf(powerup.box));
            if (depth > slack) {
                touched.push_back(effectOfType(powerup.type));
            }
            if (depth > -slack) {
                maybeTouched.push_back(effectOfType(powerup.type));
            }
        }
    }
    const auto among = [held](const std::vector<Effect>& effects) {
        return std::find(effects.begin(), effects.end(), held) != effects.end();
    };
    // A powerup that landed this tick and is gone already lay in some cell's
    // middle, which the tank must touch to have taken it.
    bool maybeTookUnseen = false;
    for (int cx = 0; landedUnseen && cx < tuning::boardCells; ++cx) {
        for (int cy = 0; cy < tuning::boardCells; ++cy) {
            const double left = tuning::cellSize * cx + tuning::powerupBoxInset;
            const double top = tuning::cellSize * cy + tuning::powerupBoxInset;
            maybeTookUnseen =
                maybeTookUnseen || overlap(box, {left, top, left + tuning::powerupBoxSize,
                                                 top + tuning::powerupBoxSize}) > -slack;
        }
    }

    // A timed effect lasts its duration to the tick; a large shot lasts
    // until fire is pressed, which fires it if the gun is ready.
    const bool expired =
        timed(carried) && record.since >= 0 && tick - record.since >= tuning::powerupDuration;
    const bool free = carried == Effect::None || expired || (carried == Effect::LargeShot && fired);
    if (carried != Effect::None && free) {
        ++ended[static_cast<int>(carried)];
    }
    const bool mayEndUnseen = carried == Effect::LargeShot || (timed(carried) && record.since < 0);
    std::string rule = "powerups are taken";
    std::string broken;
    if (free) {
        if (!touched.empty() && !among(touched)) {
            broken = "touches a powerup and carries " + std::string(nameOf(held));
        } else if (touched.empty() && held != Effect::None && !among(maybeTouched) &&
                   !maybeTookUnseen) {
            if (held == carried) {
                rule = "effects end on time";
                broken = std::string("carries ") + nameOf(held) + " past its end";
            } else {
                broken = std::string("carries ") + nameOf(held) + " without touching a powerup";
            }
        }
    } else if (mayEndUnseen) {
        if (held == Effect::None && !touched.empty()) {
            broken = "touches a powerup and carries no effect";
        } else if (held != Effect::None && held != carried && !among(maybeTouched) &&
                   !maybeTookUnseen) {
            broken = std::string("carries ") + nameOf(held) + " without touching a powerup";
        }
    } else if (held != carried) {
        rule = "effects end on time";
        std::ostringstream what;
        what << "carries " << nameOf(held) << " after " << tick - record.since << " ticks of "
             << nameOf(carried);
        broken = what.str();
    }
    if (!broken.empty()) {
        fail(rule, tankName(number) + " " + broken);
    }
    if (held != carried || free) {
        record.since = held == Effect::None ? -1 : tick;
    }
    record.effect = held;

    // What each effect does to the tank, and nothing else.
    const bool fast = held == Effect::Speed;
    if (!near(tank.speed, tuning::tankSpeed + (fast ? tuning::speedBoost : 0.0f)) ||
        !near(tank.turnSpeed, tuning::tankTurnSpeed + (fast ? tuning::turnSpeedBoost : 0.0f)) ||
        !near(tank.bulletSpeed,
              tuning::tankBulletSpeed + (fast ? tuning::bulletSpeedBoost : 0.0f)) ||
        tank.autoFire != (held == Effect::RapidFire) ||
        tank.largeShots != (held == Effect::LargeShot)) {
        fail("powerups give their effect",
             tankName(number) + " with " + nameOf(held) + " does not drive or fire as it should");
    }
}

void RoundReferee::checkPowerupsTaken() {
    // A powerup taken in a tick is cleared from the board in that same tick:
    // the round visits the tanks first. So one that landed and was taken in
    // one tick is never seen at all.
    const bool landed = round->sim.powerupTimer != timerBefore - 1;
    bool landedSeen = false;
    for (const PowerupSeen& powerup : powerupsNow) {
        if (effectOfType(powerup.type) == Effect::None) {
            fail("powerups are taken", "a powerup of type " + std::to_string(powerup.type));
        }
        if (powerup.taken) {
            fail("powerups are taken", "a taken powerup is still on the board");
        }
        bool old = false;
        for (const PowerupSeen& before : powerupsBefore) {
            old = old || before.serial == powerup.serial;
        }
        landedSeen = landedSeen || !old;
    }
    landedUnseen = landed && !landedSeen;
    for (const PowerupSeen& before : powerupsBefore) {
        bool still = false;
        for (const PowerupSeen& powerup : powerupsNow) {
            still = still || before.serial == powerup.serial;
        }
        bool underTank = false;
        for (int number = 1; number <= 4; ++number) {
            const TankSeen& tank = tanksNow[number];
            underTank = underTank ||
                        (tank.alive && overlap(hitBox(tank.x, tank.y), boxOf(before.box)) > -slack);
        }
        if (!still && !underTank) {
            fail("powerups are taken", "a powerup left the board with no tank on it");
        }
    }
}

void RoundReferee::checkDecision() {
    int aliveBefore = 0;
    int aliveNow = 0;
    int survivor = 0;
    for (int number = 1; number <= 4; ++number) {
        if (tanksBefore[number].alive) {
            ++aliveBefore;
            survivor = number;
        }
        aliveNow += tanksNow[number].alive ? 1 : 0;
    }
    // Tanks are counted as the tick begins: a tank destroyed in a tick still
    // counts in it for the timing. With none left the round is a draw at
    // once; the last tank wins once it has outlived the others by the grace
    // ticks, unless it was destroyed in that very tick: then it is a draw.
    const bool decided = round->sim.roundState == RoundState::RoundOver;
    if (aliveBefore != 1 || downToOneAt >= 0) {
        const bool due =
            aliveBefore == 0 || (aliveBefore == 1 && tick - downToOneAt >= tuning::graceTicks);
        if (decided != due) {
            std::ostringstream what;
            what << (decided ? "decided" : "still undecided") << " with " << aliveBefore
                 << " tank(s) left";
            if (aliveBefore == 1) {
                what << ", " << tick - downToOneAt << " ticks after the others were gone";
            }
            fail("the round is decided on time", what.str());
        }
    }
    if (decided) {
        const int expected = aliveBefore == 1 && aliveNow == 1 ? survivor : -1;
        if (round->sim.winner != expected && !(expected == -1 && round->sim.winner < 1)) {
            std::ostringstream what;
            what << "named "
                 << (round->sim.winner >= 1 && round->sim.winner <= 4 ? tankName(round->sim.winner)
                                                                      : std::string("nobody"))
                 << " the winner, the tank left is "
                 << (expected > 0 ? tankName(expected) : std::string("none"));
            fail("the winner is the tank left", what.str());
        }
    }
    if (downToOneAt < 0 && aliveBefore >= 2 && aliveNow <= 1) {
        downToOneAt = tick;
    }
}
