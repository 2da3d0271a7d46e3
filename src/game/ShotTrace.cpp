/*
 * Builds the shot a tank would fire and predicts what it meets, without touching a round. shotFrom
 * turns a tank's pose and gun values into a Shot; traceShot flies its own copy of that shot one
 * tick at a time and tests it against boxes that boxAt projects for each tank. Those boxes come
 * from tankHitBox, so a margin has the same meaning for shooter and targets. No state outlives a
 * call.
 */
#include "game/ShotTrace.h"

#include <algorithm>
#include <array>

namespace {

// A game has at most four tanks, so a shot has at most three targets.
constexpr std::size_t settledTargets = 3;

// Where a traced tank is after `tick` updates.
sf::FloatRect boxAt(const TracedTank& tank, int tick, float margin) {
    // Movement is capped at the lead: with leadTicks 5, tick 3 gives 3 steps of velocity and tick
    // 9 still gives 5.
    const int moving = tick < tank.leadTicks ? tick : tank.leadTicks;
    return tankHitBox(tank.x + tank.vx * moving, tank.y + tank.vy * moving, margin);
}

} // namespace

sf::FloatRect tankHitBox(double x, double y, float margin) {
    // The margin comes off the inset and goes twice onto the size, so the box keeps its centre:
    // margin 2 moves the left and top edges out by 2 and adds 4 to width and height.
    const float inset = tuning::tankHitBoxInset - margin;
    return {static_cast<float>(x - tuning::tankMargin + inset),
            static_cast<float>(y - tuning::tankMargin + inset), tuning::tankHitBoxSize + 2 * margin,
            tuning::tankHitBoxSize + 2 * margin};
}

Shot shotFrom(double tankX, double tankY, double angle, float spread, float bulletSpeed,
              bool large) {
    Shot shot;
    const sf::Vector2<double> muzzle = muzzlePosition(tankX, tankY, angle, large);
    const float speed = large ? bulletSpeed / tuning::largeBulletSpeedDivisor : bulletSpeed;
    const sf::Vector2<double> velocity = bulletVelocity(angle, spread, speed);
    shot.motion.x = muzzle.x;
    shot.motion.y = muzzle.y;
    shot.motion.vx = velocity.x;
    shot.motion.vy = velocity.y;
    shot.motion.lifetime = tuning::bulletLifetime;
    shot.motion.armTime = large ? tuning::largeBulletArmTime : tuning::bulletArmTime;
    shot.boxSize = large ? tuning::largeBulletBoxSize : tuning::bulletBoxSize;
    shot.fuse = large ? tuning::largeBulletFuse : 0;
    return shot;
}

ShotTrace traceShot(const WallGrid& walls, Shot shot, const TracedTank& shooter,
                    const std::vector<TracedTank>& targets, int horizonTicks,
                    const TraceMargins& margins) {
    sf::FloatRect box(0.0f, 0.0f, shot.boxSize, shot.boxSize);
    ShotTrace trace;
    // Past its lead a tank stays put, so from then on its box is the same
    // every tick: worked out once for the shooter and the first few targets.
    const sf::FloatRect shooterSettled = boxAt(shooter, shooter.leadTicks, margins.shooterMargin);
    std::array<sf::FloatRect, settledTargets> targetsSettled{};
    for (std::size_t i = 0; i < std::min(targets.size(), settledTargets); ++i) {
        targetsSettled[i] = boxAt(targets[i], targets[i].leadTicks, -margins.targetMargin);
    }
    const auto targetBox = [&](std::size_t i, int tick) {
        // Targets past the cached ones are worked out afresh every tick, so settledTargets limits
        // only the saving, not how many targets are tested.
        return i < settledTargets && tick >= targets[i].leadTicks
                   ? targetsSettled[i]
                   : boxAt(targets[i], tick, -margins.targetMargin);
    };
    for (int tick = 1; tick <= horizonTicks; ++tick) {
        const bool flying = advanceBullet(shot.motion, box, walls);
        // A fuse of 0 never counts down; a fuse of 3 bursts on the third update.
        const bool burst = shot.fuse > 0 && --shot.fuse == 0;
        trace.ticks = tick;
        trace.x = shot.motion.x;
        trace.y = shot.motion.y;
        // A shot that expires this tick is still there when the tanks look.
        if (shot.motion.armTime <= 0) {
            const sf::FloatRect shooterBox = tick >= shooter.leadTicks
                                                 ? shooterSettled
                                                 : boxAt(shooter, tick, margins.shooterMargin);
            if (boxesOverlap(box, shooterBox)) {
                trace.end = ShotEnd::Shooter;
                return trace;
            }
            for (std::size_t i = 0; i < targets.size(); ++i) {
                if (boxesOverlap(box, targetBox(i, tick))) {
                    trace.end = ShotEnd::Target;
                    trace.target = static_cast<int>(i);
                    return trace;
                }
            }
        }
        // Tested after the tanks, so a hit in the shot's last tick is reported as a hit, not as
        // Expired.
        if (!flying || burst) {
            trace.end = ShotEnd::Expired;
            return trace;
        }
    }
    // Here the end is still Horizon; with horizonTicks 0 or less, ticks and position stay 0 too.
    return trace;
}
