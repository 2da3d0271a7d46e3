#include "NovicePlayer.h"

#include "game/Board.h"
#include "game/MazeRoutes.h"
#include "game/Player.h"
#include "game/ShotTrace.h"
#include "scenes/GameScene.h"

#include <cmath>
#include <limits>

namespace {

// About a quarter of a second behind the board.
constexpr std::size_t reactionTicks = 15;
// How far off their aim is: uniform within this many degrees either way.
constexpr double aimErrorDegrees = 10.0;
// They pick a new line of fire or way this often.
constexpr int rethinkTicks = 15;
// Headings tried for a shot, and how far a shot is followed.
constexpr double headingStep = 3.0;
constexpr int shotHorizonTicks = 150;
// Close enough to the heading they want to let go of the turn and fire.
constexpr double onTargetDegrees = 4.0;
// Driving: forward while the way lies within this angle of the heading.
constexpr double driveConeDegrees = 35.0;

double wrapDegrees(double angle) {
    return std::remainder(angle, 360.0);
}

// Rebounds a shot made: each reversal of a velocity component is one.
int rebounds(const BulletMotion& before, const BulletMotion& after) {
    return (std::signbit(before.vx) != std::signbit(after.vx) ? 1 : 0) +
           (std::signbit(before.vy) != std::signbit(after.vy) ? 1 : 0);
}

} // namespace

NovicePlayer::NovicePlayer(std::uint64_t seed) : random_(seed) {}

bool NovicePlayer::findShot(const GameScene& scene, const Player& tank, sf::Vector2<double> target,
                            double& heading) const {
    const sf::FloatRect targetBox = tankHitBox(target.x, target.y);
    const sf::FloatRect ownBox = tankHitBox(tank.x, tank.y);
    double best = std::numeric_limits<double>::max();
    for (double offset = 0.0; offset < 360.0; offset += headingStep) {
        const double candidate = tank.angle + offset;
        Shot shot = shotFrom(tank.x, tank.y, candidate, 0.0f, tank.bulletSpeed, tank.largeShots);
        sf::FloatRect box(0, 0, shot.boxSize, shot.boxSize);
        int bounced = 0;
        bool hits = false;
        for (int t = 0; t < shotHorizonTicks && bounced <= 1; ++t) {
            const BulletMotion before = shot.motion;
            if (!advanceBullet(shot.motion, box, scene.sim.wallGrid())) {
                break;
            }
            bounced += rebounds(before, shot.motion);
            if (shot.motion.armTime > 0) {
                continue;
            }
            if (box.intersects(ownBox)) {
                break; // they do see that this one would come back at them
            }
            if (bounced <= 1 && box.intersects(targetBox)) {
                hits = true;
                break;
            }
        }
        const double turn = std::abs(wrapDegrees(offset));
        if (hits && turn < best) {
            best = turn;
            heading = candidate;
        }
    }
    return best < std::numeric_limits<double>::max();
}

void NovicePlayer::hold(GameScene& scene, sf::Keyboard::Key key, bool& held, bool wanted) {
    if (held == wanted) {
        return;
    }
    held = wanted;
    if (wanted) {
        scene.keyPressed(key);
    } else {
        scene.keyReleased(key);
    }
}

void NovicePlayer::act(GameScene& scene, Player& tank) {
    Seen now;
    double nearest = std::numeric_limits<double>::max();
    for (const auto& object : scene.sim.objects) {
        const auto* other = dynamic_cast<const Player*>(object.get());
        if (other == nullptr || other == &tank || other->dead) {
            continue;
        }
        const double distance = std::hypot(other->x - tank.x, other->y - tank.y);
        if (distance < nearest) {
            nearest = distance;
            now.opponent = {other->x, other->y};
            now.any = true;
        }
    }
    seen_.push_back(now);
    if (seen_.size() <= reactionTicks) {
        return; // still taking in the board
    }
    const Seen late = seen_.front();
    seen_.pop_front();
    int turn = 0;
    int drive = 0;
    bool fire = false;
    if (late.any) {
        decide(scene, tank, late.opponent, turn, drive, fire);
    }
    hold(scene, boundKeyLayout(tank.number).left, held_[0], turn < 0);
    hold(scene, boundKeyLayout(tank.number).right, held_[1], turn > 0);
    hold(scene, boundKeyLayout(tank.number).forward, held_[2], drive > 0);
    hold(scene, boundKeyLayout(tank.number).back, held_[3], drive < 0);
    hold(scene, boundKeyLayout(tank.number).fire, held_[4], fire);
}

void NovicePlayer::decide(const GameScene& scene, const Player& tank, sf::Vector2<double> opponent,
                          int& turn, int& drive, bool& fire) {

    if (--ticksToRethink_ <= 0) {
        ticksToRethink_ = rethinkTicks;
        double heading = 0.0;
        aiming_ = findShot(scene, tank, opponent, heading);
        if (aiming_) {
            aimHeading_ = heading + random_.between(-aimErrorDegrees, aimErrorDegrees);
        }
    }

    if (aiming_) {
        const double off = wrapDegrees(aimHeading_ - tank.angle);
        if (std::abs(off) > onTargetDegrees) {
            turn = off > 0 ? 1 : -1;
        } else if (tank.cooldown <= 0 && !held_[4]) {
            fire = true;
            aiming_ = false;
            ticksToRethink_ = rethinkTicks;
        }
    } else {
        // The shortest way to the opponent, one cell at a time.
        const MazeRoutes routes(scene.sim.wallGrid(), cellOf(tank.x, tank.y));
        const std::vector<sf::Vector2i> path = routes.pathTo(cellOf(opponent.x, opponent.y));
        if (!path.empty()) {
            const double cx = (path.front().x + 0.5) * tuning::cellSize;
            const double cy = (path.front().y + 0.5) * tuning::cellSize;
            const double want = std::atan2(cy - tank.y, cx - tank.x) * 180.0 / 3.14159265358979;
            const double off = wrapDegrees(want - tank.angle);
            turn = std::abs(off) > onTargetDegrees ? (off > 0 ? 1 : -1) : 0;
            drive = std::abs(off) < driveConeDegrees ? 1 : 0;
        }
    }
}
