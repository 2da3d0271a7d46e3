#pragma once

// The numbers that tune the computer players. Ticks are fixed 1/60 s updates,
// lengths board pixels, angles degrees.

enum class CpuLevel { Easy = 0, Normal = 1, Hard = 2 };

// What sets the levels apart. Every level plays by the same rules and sees
// the same board; they differ in how quickly they react, how well they judge
// their aim, how far ahead they follow a shot in their head, how often they
// fire and how early they see a bullet coming.
struct CpuLevelTuning {
    // A new bullet is noticed, and a line of fire acted on, only after it has
    // been there this many ticks.
    int reactionTicks;
    // The tank misjudges its own heading by up to this much, anew for every
    // line of fire it settles on.
    double aimErrorDegrees;
    // A shot is followed this far along its way (px), rebounds and all, to
    // see whether it reaches an opponent...
    double traceDistance;
    // ...and this far to see whether, should it miss, it comes back.
    double returnDistance;
    // Knowing its aim is only so good, the tank also makes sure that shots
    // this far either side of the one it means do not come back at it.
    double returnCareDegrees;
    // At least this many ticks pass between its shots.
    int shotIntervalTicks;
    // Bullets are dodged that would touch the tank within this many ticks.
    int dodgeTicks;
};

namespace cputuning {

// Dodging never looks farther ahead than this.
constexpr int dodgeTicks = 60;

// Measured with ./scripts/cpu-duel against its reference opponent, someone
// new to the game (a quarter of a second late, aim about 10 degrees off):
// Easy wins about half the decided rounds, Normal about three quarters, Hard
// nearly all, and none dies often by its own bullets.
//
// Easy is slower and aims worse than the newcomer (nearly half a second late,
// up to 15 degrees off), fires at most twice a second and sees a bullet
// coming only a third of a second ahead; it still follows its own shot three
// times as far for a rebound coming back as on its way to an opponent, so it
// is easy to beat, not careless.
constexpr CpuLevelTuning easy{27, 15.0, 200.0, 600.0, 0.0, 30, 20};
// Normal reacts in a fifth of a second, aims within 5 degrees and, knowing
// that, checks the rebounds of shots that far either side of its aim too.
constexpr CpuLevelTuning normal{12, 5.0, 400.0, 1200.0, 5.0, 0, 20};
// Hard aims true, follows a miss for about a bullet's whole flight (half a
// degree either side, for the bullet's own spread) and dodges a second
// ahead: with its bullets filling the maze, shorter looks let them kill it
// more often than its opponents do.
constexpr CpuLevelTuning hard{2, 0.0, 600.0, 2200.0, 0.5, 0, 60};
static_assert(easy.dodgeTicks <= dodgeTicks && normal.dodgeTicks <= dodgeTicks &&
                  hard.dodgeTicks <= dodgeTicks,
              "no level dodges farther ahead than the brain can look");

constexpr const CpuLevelTuning& forLevel(CpuLevel level) {
    return level == CpuLevel::Easy ? easy : level == CpuLevel::Normal ? normal : hard;
}

// Aiming. Every tick the tank tries the heading it has and the one straight
// at an opponent; until it has a line of fire it also tries this many more
// of the headings it can reach in whole ticks of turning, in a sweep that
// comes round every few ticks.
constexpr int headingsPerTick = 2;
// A cheaper line of fire is one that needs fewer ticks of turning, then
// fewer of flight.
constexpr double flightTickCost = 0.25;
// A shot must pass this far inside a target's hit box to count, and keep
// this far clear of its own tank's.
constexpr float targetMargin = 2.0f;
constexpr float shooterMargin = 6.0f;
// Opponents are expected to keep their visible motion this long.
constexpr int leadTicks = 8;
// A shot is not fired if, should it miss, it would come back within this
// much of the tank's hit box, once it has flown this far.
constexpr float missMargin = 25.0f;
constexpr double missLeavingDistance = 45.0;
// The extremes of a bullet's random spread: neither may come back into the
// shooter.
constexpr float spreadLow = -1.0f;
constexpr float spreadHigh = 0.8f;
// A large bullet must burst at least this far away, and, when its fuse is
// what ends it, at most this far from an opponent.
constexpr double burstSafeDistance = 150.0;
constexpr double burstReach = 90.0;

// Dodging: every combination of turning and driving is tried for the level's
// dodge ticks against the bullets in flight; the tank's hit box is taken this
// much larger than it is.
constexpr float dodgeMargin = 3.0f;
// When every such move is hit, ways out that change course once, half way
// through the dodge ticks, are tried too.

// Driving. The way is planned over the cells; the tank heads for the
// farthest of the next few cells of its way that it can reach in a straight
// line with this much room on every side.
constexpr int lookAheadCells = 3;
constexpr float clearance = 2.0f;
constexpr double clearanceSampleStep = 5.0;
// It drives forward only while the way lies within this angle of its heading.
constexpr double driveConeDegrees = 40.0;
// It stops approaching an opponent this many cells away and aims instead.
constexpr int standOffSteps = 1;
// Having found no line of fire from there in this many ticks, it goes where
// there may be one and, until it fires, takes shots it would not otherwise:
// into the opponent's own cell, with shots that might come back at it should
// they miss, or, holding a large bullet, towards the nearest cell this many
// steps from the opponent, letting the bullet go anywhere it bursts well
// away. Failing that too, it backs off a moment and starts again. A target
// that sits where no safe shot reaches it is not left alone for ever.
constexpr int standingTicks = 90;
constexpr int largeStandOffSteps = 3;
// A powerup is fetched when it is this near, or at most this much farther
// than the nearest opponent.
constexpr int powerupNearSteps = 4;
constexpr int powerupDetourSteps = 2;
// A tank that meant to drive but moved less than this in that many ticks
// backs off for a while.
constexpr double stuckDistance = 1.0;
constexpr int stuckTicks = 30;
constexpr int backOffTicks = 12;

} // namespace cputuning
