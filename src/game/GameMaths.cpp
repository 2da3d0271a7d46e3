#include "game/GameMaths.h"

#include <cstddef>
#include <cstdint>

// Sums and products are carried with their rounding error as a second
// double where one rounding would cost the last bit; this needs each
// operation rounded on its own, so the game library is built without
// contracting a * b + c into one instruction.

namespace gamemaths {
namespace {

// pi/2 in three parts: the first two short enough that a whole number of
// up to 20 bits times them is exact.
constexpr double halfPi1 = 0x1.921fb54400000p+0;
constexpr double halfPi2 = 0x1.0b4611a600000p-34;
constexpr double halfPi3 = 0x1.3198a2e037073p-69;
constexpr double twoOverPi = 0x1.45f306dc9c883p-1;
// pi, pi/2 and pi/4 as a double and what it leaves out.
constexpr double piHi = 0x1.921fb54442d18p+1;
constexpr double piLo = 0x1.1a62633145c07p-53;
constexpr double halfPiHi = 0x1.921fb54442d18p+0;
constexpr double halfPiLo = 0x1.1a62633145c07p-54;
constexpr double quarterPi = 0x1.921fb54442d18p-1;
constexpr double twoPi = 0x1.921fb54442d18p+2;
// Beyond this the argument is first brought near [0, 2pi) the plain way:
// the same everywhere, only less exact.
constexpr double foldBeyond = 0x1p30;

// A value as the unrounded sum hi + lo, |lo| below half an ulp of hi.
struct Pair {
    double hi;
    double lo;
};

Pair twoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// For |a| >= |b| (or a == 0).
Pair fastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// Halves of 26 bits whose products are exact.
Pair split(double a) {
    const double c = 134217729.0 * a; // 2^27 + 1
    const double hi = c - (c - a);
    return {hi, a - hi};
}

Pair twoProduct(double a, double b) {
    const double p = a * b;
    const Pair as = split(a);
    const Pair bs = split(b);
    const double error = ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo;
    return {p, error};
}

// The largest whole number not above x, for |x| < 2^52.
double floorOf(double x) {
    const double whole = static_cast<double>(static_cast<std::int64_t>(x));
    return whole > x ? whole - 1.0 : whole;
}

// Taylor coefficients, enough that the first term left out is below 2^-60
// of the result for |r| <= pi/4 (and a little past it).
// From r^5/5! on (r^3/3! is taken apart).
constexpr double sinHigherCoefficients[] = {
    1.0 / 120.0,
    -1.0 / 5040.0,
    1.0 / 362880.0,
    -1.0 / 39916800.0,
    1.0 / 6227020800.0,
    -1.0 / 1307674368000.0,
    1.0 / 355687428096000.0,
    -1.0 / 121645100408832000.0,
};
// From r^4/4! on.
constexpr double cosCoefficients[] = {
    1.0 / 24.0,
    -1.0 / 720.0,
    1.0 / 40320.0,
    -1.0 / 3628800.0,
    1.0 / 479001600.0,
    -1.0 / 87178291200.0,
    1.0 / 20922789888000.0,
    -1.0 / 6402373705728000.0,
    1.0 / 2432902008176640000.0,
};

template <std::size_t N> double horner(const double (&coefficients)[N], double z) {
    double sum = coefficients[N - 1];
    for (std::size_t i = N - 1; i > 0; --i) {
        sum = coefficients[i - 1] + z * sum;
    }
    return sum;
}

// sin and cos of r = hi + lo, |r| <= about pi/4.
double sinKernel(Pair r) {
    // r - r^3/6 carried exactly but for the last rounding; the higher terms
    // are too small for their rounding to show.
    const Pair z = twoProduct(r.hi, r.hi);
    Pair cube = twoProduct(r.hi, z.hi);
    cube.lo += r.hi * z.lo;
    const double sixth = cube.hi / 6.0;
    const Pair check = twoProduct(sixth, 6.0);
    const double sixthError = ((cube.hi - check.hi) - check.lo + cube.lo) / 6.0;
    const Pair lead = twoSum(r.hi, -sixth);
    const double higher = z.hi * cube.hi * horner(sinHigherCoefficients, z.hi);
    return lead.hi + (lead.lo - sixthError + higher + r.lo * (1.0 - 0.5 * z.hi));
}

double cosKernel(Pair r) {
    // r^2 exactly, so that 1 - r^2/2 loses nothing before the last rounding.
    const Pair z = twoProduct(r.hi, r.hi);
    const double half = 0.5 * z.hi;
    const double w = 1.0 - half;
    const double tail =
        ((1.0 - w) - half) - 0.5 * z.lo - r.hi * r.lo + z.hi * z.hi * horner(cosCoefficients, z.hi);
    return w + tail;
}

// x = r + quadrant * pi/2 with |r| <= about pi/4; r keeps its relative
// precision even where x lies next to a multiple of pi/2.
Pair reduce(double x, int& quadrant) {
    if (x > foldBeyond || x < -foldBeyond) {
        x = x - twoPi * floorOf(x / twoPi);
    }
    const double k = floorOf(x * twoOverPi + 0.5);
    quadrant = static_cast<int>(static_cast<std::int64_t>(k) & 3);
    if (k == 0.0) {
        return {x, 0.0};
    }
    // Exact while |k| < 2^20; a little less exact beyond.
    const double first = x - k * halfPi1;
    const Pair second = twoSum(first, -(k * halfPi2));
    const Pair third = twoProduct(k, halfPi3);
    const Pair rest = twoSum(second.hi, -third.hi);
    return fastTwoSum(rest.hi, (second.lo - third.lo) + rest.lo);
}

bool finite(double x) {
    return x - x == 0.0;
}

// atan(k/64) for k = 16..64, each as a double and what it leaves out.
constexpr Pair atanTable[] = {
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},  {0x1.09dc597d86362p-2, 0x1.62e47390cb865p-56},
    {0x1.18bf5a30bf178p-2, 0x1.30ca4748b1bf9p-57},  {0x1.278372057ef46p-2, -0x1.077cdd36dfc81p-56},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57}, {0x1.44aa436c2af0ap-2, -0x1.5d5e43c55b3bap-56},
    {0x1.530ad9951cd4ap-2, -0x1.2566480884082p-57}, {0x1.614840309cfe2p-2, -0x1.a725715711f00p-56},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56}, {0x1.7d5604b63b3f7p-2, 0x1.69c885c2b249ap-56},
    {0x1.8b24d394a1b25p-2, 0x1.b6d0ba3748fa8p-56},  {0x1.98cd5454d6b18p-2, 0x1.9e6c988fd0a77p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56}, {0x1.b3a911da65c6cp-2, 0x1.ae187b1ca5040p-56},
    {0x1.c0db4c94ec9f0p-2, -0x1.cc1ce70934c34p-56}, {0x1.cde53432c1351p-2, -0x1.a2cfa4418f1adp-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},  {0x1.e77eb7f175a34p-2, 0x1.0e53dc1bf3435p-56},
    {0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57}, {0x1.0039c73c1a40cp-1, -0x1.b32c949c9d593p-55},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56}, {0x1.0c6145b5b43dap-1, 0x1.974fa13b5404fp-58},
    {0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58}, {0x1.1835a88be7c13p-1, 0x1.c621cec00c301p-55},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58}, {0x1.23b71e2cc9e6ap-1, 0x1.c421c9f38224ep-57},
    {0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56}, {0x1.2ee628406cbcap-1, 0x1.c5d5e9ff0cf8dp-55},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},  {0x1.39c391cd4171ap-1, -0x1.2304331d8bf46p-55},
    {0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644f0p-56},  {0x1.445065b795b56p-1, -0x1.f76d0163f79c8p-56},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},  {0x1.4e8de5bb6ec04p-1, 0x1.4a33dbeb3796cp-55},
    {0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55}, {0x1.587d81f732fbbp-1, -0x1.5e5c9d8c5a950p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},  {0x1.6220d115d7b8ep-1, -0x1.2b785350ee8c1p-57},
    {0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56}, {0x1.6b798920b3d99p-1, -0x1.a80386188c50ep-55},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56}, {0x1.748978fba8e0fp-1, 0x1.7b2a6165884a1p-59},
    {0x1.78f6bbd5d315ep-1, 0x1.406a089803740p-55},  {0x1.7d528289fa093p-1, 0x1.560821e2f3aa9p-55},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56}, {0x1.85d69576cc2c5p-1, 0x1.6b66e7fc8b8c3p-57},
    {0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55}, {0x1.8e17aa99cc05ep-1, -0x1.ec182ab042f61p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};
constexpr int atanTableFirst = 16;
constexpr double atanTableSteps = 64.0;

// atan(t) for t = hi + lo in [0, 1], as a pair.
Pair atanPair(Pair t) {
    if (t.hi < 0.25) {
        // (-1)^n / (2n + 1) for n = 1..13: the first term left out is below
        // 2^-56 of the result.
        const double z = t.hi * t.hi;
        double series = -1.0 / 27.0;
        for (int n = 12; n >= 1; --n) {
            series = (n % 2 == 0 ? 1.0 : -1.0) / (2 * n + 1) + z * series;
        }
        return fastTwoSum(t.hi, t.lo * (1.0 - z) + t.hi * z * series);
    }
    // atan(t) = atan(c) + atan((t - c) / (1 + c t)) for the nearest c = k/64.
    const int k = static_cast<int>(t.hi * atanTableSteps + 0.5);
    const double c = k / atanTableSteps;
    const double u = ((t.hi - c) + t.lo) / (1.0 + c * t.hi);
    const double z = u * u;
    const double atanU = u + u * z * (-1.0 / 3.0 + z * (1.0 / 5.0 + z * (-1.0 / 7.0 + z / 9.0)));
    const Pair& base = atanTable[k - atanTableFirst];
    const Pair sum = twoSum(base.hi, atanU);
    return fastTwoSum(sum.hi, sum.lo + base.lo);
}

// a - b, each a pair.
Pair difference(Pair a, Pair b) {
    const Pair s = twoSum(a.hi, -b.hi);
    return fastTwoSum(s.hi, s.lo + (a.lo - b.lo));
}

double withSignOf(double magnitude, double sign) {
    // -0.0 counts as negative.
    return (sign < 0.0 || (sign == 0.0 && 1.0 / sign < 0.0)) ? -magnitude : magnitude;
}

} // namespace

double sin(double x) {
    if (!finite(x)) {
        return x - x;
    }
    if (x == 0.0) {
        return x; // keeps the sign of zero
    }
    int quadrant = 0;
    const Pair r = reduce(x, quadrant);
    switch (quadrant) {
    case 0:
        return sinKernel(r);
    case 1:
        return cosKernel(r);
    case 2:
        return -sinKernel(r);
    default:
        return -cosKernel(r);
    }
}

double cos(double x) {
    if (!finite(x)) {
        return x - x;
    }
    int quadrant = 0;
    const Pair r = reduce(x, quadrant);
    switch (quadrant) {
    case 0:
        return cosKernel(r);
    case 1:
        return -sinKernel(r);
    case 2:
        return -cosKernel(r);
    default:
        return sinKernel(r);
    }
}

double atan2(double y, double x) {
    if (x != x || y != y) {
        return x + y;
    }
    const bool xInfinite = !finite(x);
    const bool yInfinite = !finite(y);
    if (xInfinite || yInfinite) {
        double angle;
        if (xInfinite && yInfinite) {
            angle = x > 0.0 ? quarterPi : 3.0 * quarterPi;
        } else if (yInfinite) {
            angle = halfPiHi;
        } else {
            angle = x > 0.0 ? 0.0 : piHi;
        }
        return withSignOf(angle, y);
    }
    if (y == 0.0) {
        const bool xNegative = x < 0.0 || (x == 0.0 && 1.0 / x < 0.0);
        return withSignOf(xNegative ? piHi : 0.0, y);
    }
    if (x == 0.0) {
        return withSignOf(halfPiHi, y);
    }

    double ax = x < 0.0 ? -x : x;
    double ay = y < 0.0 ? -y : y;
    // Powers of two keep the ratio and bring both where the exact products
    // below can neither overflow nor lose bits to underflow.
    if (ax > 0x1p500 || ay > 0x1p500) {
        ax *= 0x1p-600;
        ay *= 0x1p-600;
    } else if (ax < 0x1p-500 || ay < 0x1p-500) {
        ax *= 0x1p600;
        ay *= 0x1p600;
    }
    const bool steep = ay > ax;
    const double over = steep ? ax : ay;
    const double under = steep ? ay : ax;
    Pair angle;
    if (over < under * 0x1p-60) {
        // atan(t) = t to far below an ulp; t may be tiny or zero.
        angle = {over / under, 0.0};
    } else {
        // The ratio with its rounding error, then its arc tangent.
        const double t = over / under;
        const Pair product = twoProduct(t, under);
        const double remainder = ((over - product.hi) - product.lo) / under;
        angle = atanPair(fastTwoSum(t, remainder));
    }
    if (steep) {
        angle = difference({halfPiHi, halfPiLo}, angle);
    }
    if (x < 0.0) {
        angle = difference({piHi, piLo}, angle);
    }
    return withSignOf(angle.hi + angle.lo, y);
}

} // namespace gamemaths
