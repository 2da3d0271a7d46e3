#pragma once

// Sine, cosine and arc tangent for everything that decides play, built from
// + - * / alone, so that every build on every machine gives the same bits
// (platform maths libraries differ in the last bit now and then, and a
// round that parts by one bit parts for good). Within 1 ulp of a correctly
// rounded result for |x| up to about 800000 radians, far past any heading
// of play; beyond that the result is still the same everywhere, only less
// exact. NaN and infinities give what the C library gives.
namespace gamemaths {

double sin(double x);
double cos(double x);
// The angle of (x, y) in radians, in [-pi, pi], with the C library's
// answers for zeros and infinities.
double atan2(double y, double x);

} // namespace gamemaths
