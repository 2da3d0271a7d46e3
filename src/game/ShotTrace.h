#pragma once

#include "game/BulletMotion.h"

#include <vector>

// A tank as a traced shot sees it: its hit box, moving on at (vx, vy) per tick
// for the first `leadTicks` ticks of the trace and staying put after that.
struct TracedTank {
    double x = 0.0;
    double y = 0.0;
    double vx = 0.0;
    double vy = 0.0;
    int leadTicks = 0;
};

// A shot as it leaves the gun.
struct Shot {
    BulletMotion motion;
    float boxSize = tuning::bulletBoxSize;
    // Ticks until a large bullet bursts; 0 for a basic bullet.
    int fuse = 0;
};

// The shot a tank at (tankX, tankY) heading `angle` fires with the given
// spread: where the gun puts it, its speed, arming, lifetime and box.
Shot shotFrom(double tankX, double tankY, double angle, float spread, float bulletSpeed,
              bool large);

enum class ShotEnd {
    // Still flying at the end of the trace.
    Horizon,
    // Its lifetime ran out or, for a large bullet, it burst.
    Expired,
    // It reached one of the targets, or came back into its own tank.
    Target,
    Shooter,
};

struct ShotTrace {
    ShotEnd end = ShotEnd::Horizon;
    // Updates the shot made up to its end.
    int ticks = 0;
    // The target it reached, by index.
    int target = -1;
    // Where it was when the trace ended.
    double x = 0.0;
    double y = 0.0;
};

// How a trace judges contact: a target's hit box shrunk by `targetMargin` on
// every side (only a clean hit counts), the shooter's grown by
// `shooterMargin` (a near miss of itself counts as a hit).
struct TraceMargins {
    float targetMargin = 0.0f;
    float shooterMargin = 0.0f;
};

// Flies `shot` for at most `horizonTicks` updates by the rules real bullets
// follow and reports what it runs into first. As in a round, tanks test a
// shot after it has moved, and only once it is armed; in a tick in which it
// touches both, the shooter counts first.
ShotTrace traceShot(const WallGrid& walls, Shot shot, const TracedTank& shooter,
                    const std::vector<TracedTank>& targets, int horizonTicks,
                    const TraceMargins& margins = {});

// The box an armed bullet must overlap to destroy a tank at (x, y), grown by
// `margin` on every side (negative shrinks it).
sf::FloatRect tankHitBox(double x, double y, float margin = 0.0f);
