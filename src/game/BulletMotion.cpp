/*
 * Steps a bullet through one tick and works out where a shot starts and its velocity. All state
 * lies in the motion and box passed in, so a caller can step a copy to look ahead.
 */
#include "game/BulletMotion.h"

#include "game/GameMaths.h"

bool advanceBullet(BulletMotion& motion, sf::FloatRect& box, const WallGrid& walls) {
    if (motion.armTime >= 0) {
        --motion.armTime;
    }
    motion.x += motion.vx;
    motion.y += motion.vy;
    const WallHit hit = bulletWallHit(box, walls, motion.x, motion.y);
    // The board edge counts as reached when the centre is within half the box.
    const int edge = static_cast<int>(box.height / 2.0f);
    // Half the height serves both axes, which fits a square box only.
    const int far = tuning::boardSize - edge;

    if (motion.x <= edge || motion.x >= far || hit == WallHit::Vertical) {
        ++motion.bouncesX;
        motion.vx = -motion.vx;
        // Entering the tick with vx = -3 and vy = 1, the bullet leaves with vx = -3 and vy = -1,
        // shifted by the swapped pair: y by -3, x by -1. A third contact in a row only reverses
        // vx.
        if (motion.bouncesX == 2) {
            // Still in the wall after last tick's reversal: keep going and
            // step sideways out of it instead.
            motion.vx = -motion.vx;
            motion.vy = -motion.vy;
            motion.y += motion.vx;
            motion.x += motion.vy;
        }
    } else {
        motion.bouncesX = 0;
    }

    // Sees y after any sideways step above, while `hit` still belongs to the position before it.
    if (motion.y <= edge || motion.y >= far || hit == WallHit::Horizontal) {
        ++motion.bouncesY;
        motion.vy = -motion.vy;
        if (motion.bouncesY == 2) {
            motion.vx = -motion.vx;
            motion.vy = -motion.vy;
            motion.y += 2.0 * motion.vx;
            motion.x += 2.0 * motion.vy;
        }
    } else {
        motion.bouncesY = 0;
    }

    // A lifetime of 1 still moves the bullet this tick, then returns false.
    return --motion.lifetime > 0;
}

sf::Vector2<double> muzzlePosition(double tankX, double tankY, double angle, bool large) {
    if (large) {
        const double muzzle = toRadians(angle - tuning::largeMuzzleAngleOffset);
        return {tankX + tuning::muzzleDistance * gamemaths::cos(muzzle),
                tankY + tuning::muzzleDistance * gamemaths::sin(muzzle)};
    }
    // The raise below is along screen y at every heading, whereas the large bullet's offset turns
    // with the gun.
    const double muzzle = toRadians(angle);
    return {tankX + tuning::muzzleDistance * gamemaths::cos(muzzle),
            tankY + tuning::muzzleDistance * gamemaths::sin(muzzle) - tuning::basicMuzzleRaise};
}

sf::Vector2<double> bulletVelocity(double angle, float spread, float speed) {
    const double heading = toRadians(angle + spread);
    return {gamemaths::cos(heading) * speed, gamemaths::sin(heading) * speed};
}
