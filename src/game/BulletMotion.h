#pragma once

#include "game/Board.h"

// Where a bullet is and how it moves: everything one tick of its flight reads
// and changes. Real bullets and the computer player's traced shots are both
// stepped by advanceBullet, so a traced shot flies exactly like a fired one.
struct BulletMotion {
    double x = 0.0;
    double y = 0.0;
    double vx = 0.0;
    double vy = 0.0;
    // Consecutive ticks in which the bullet was reflected on each axis.
    int bouncesX = 0;
    int bouncesY = 0;
    int lifetime = 0;
    // The bullet can destroy a tank once this is <= 0; stops at -1.
    int armTime = 0;
};

// One tick of flight: counts down the arming, moves, rebounds from the walls
// and the board edge (stepping sideways out of a wall it is still in after
// last tick's rebound) and counts down the lifetime. `box` keeps its size,
// which sets how near the edge the bullet may come, and is centred on the
// position reached before any sideways step: the box tanks test. Returns
// false once the lifetime has run out.
bool advanceBullet(BulletMotion& motion, sf::FloatRect& box, const WallGrid& walls);

// Where a shot leaves the gun of a tank at (tankX, tankY) heading `angle`.
// Large bullets leave a little to the left of the barrel; basic ones a
// little above it, where the turret is drawn.
sf::Vector2<double> muzzlePosition(double tankX, double tankY, double angle, bool large);

// The velocity of a bullet heading `angle` + `spread` degrees at `speed`.
sf::Vector2<double> bulletVelocity(double angle, float spread, float speed);
