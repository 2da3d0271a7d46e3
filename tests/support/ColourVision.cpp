/*
 * Turns a colour into Lab as a given kind of vision sees it, and measures how far apart two such
 * colours look. A caller passes both colours through seenAs with the same vision, then gives the
 * results to deltaE2000.
 */
#include "support/ColourVision.h"

#include <algorithm>
#include <cmath>

namespace testsupport {

namespace {

constexpr double pi = 3.14159265358979323846;

using Matrix = double[3][3];

// Rows give red, green and blue out, columns red, green and blue in. Each row sums to 1 within
// rounding, so greys stay grey.
const Matrix protanopia = {{0.152286, 1.052583, -0.204868},
                           {0.114503, 0.786281, 0.099216},
                           {-0.003882, -0.048116, 1.051998}};
const Matrix deuteranopia = {{0.367322, 0.860646, -0.227968},
                             {0.280085, 0.672501, 0.047413},
                             {-0.011820, 0.042940, 0.968881}};
const Matrix tritanopia = {{1.255528, -0.076749, -0.178779},
                           {-0.078411, 0.930809, 0.147602},
                           {0.004733, 0.691367, 0.303900}};
const Matrix normal = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

double linear(sf::Uint8 channel) {
    // Undoes the sRGB curve, because the matrices below work on linear light.
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double labCurve(double t) {
    const double delta = 6.0 / 29.0;
    // The straight part replaces the cube root near zero, where its slope grows without bound.
    // Both parts give 6/29 where they meet.
    return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0 / 29.0;
}

double radians(double degrees) {
    return degrees * pi / 180.0;
}

double degrees(double radians) {
    return radians * 180.0 / pi;
}

} // namespace

Lab seenAs(sf::Color colour, Vision vision) {
    const Matrix& m = vision == Vision::Protanopia     ? protanopia
                      : vision == Vision::Deuteranopia ? deuteranopia
                      : vision == Vision::Tritanopia   ? tritanopia
                                                       : normal;
    const double in[3] = {linear(colour.r), linear(colour.g), linear(colour.b)};
    double rgb[3];
    for (int row = 0; row < 3; ++row) {
        // The matrices can leave the range: pure blue under protanopia gives a red of -0.204868,
        // which becomes 0.
        rgb[row] = std::clamp(m[row][0] * in[0] + m[row][1] * in[1] + m[row][2] * in[2], 0.0, 1.0);
    }
    const double x = 0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2];
    const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
    const double z = 0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2];
    // Dividing by the white point makes white 1 on all three axes, hence l = 100 with a and b
    // close to 0.
    const double fx = labCurve(x / 0.95047);
    const double fy = labCurve(y / 1.0);
    const double fz = labCurve(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double deltaE2000(const Lab& first, const Lab& second) {
    const double c1 = std::hypot(first.a, first.b);
    const double c2 = std::hypot(second.a, second.b);
    const double cMean7 = std::pow((c1 + c2) / 2, 7);
    // Close to 0.5 for greyish colours and to 0 for vivid ones, so `a` is stretched by up to half
    // where chroma is low.
    const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * first.a;
    const double a2 = (1 + g) * second.a;
    const double c1p = std::hypot(a1, first.b);
    const double c2p = std::hypot(a2, second.b);
    const auto hue = [](double b, double a) {
        if (a == 0 && b == 0) {
            return 0.0;
        }
        const double h = degrees(std::atan2(b, a));
        // Brings the angle into 0 to 360: -90 becomes 270.
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(first.b, a1);
    const double h2 = hue(second.b, a2);
    const double dL = second.l - first.l;
    const double dC = c2p - c1p;
    double dh = 0;
    // A grey has no hue, so the difference stays 0. Otherwise the shorter way round is taken: from
    // 350 to 10 is -340, which becomes 20.
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180) {
            dh -= 360;
        } else if (dh < -180) {
            dh += 360;
        }
    }
    // Turns the angle into a distance scaled by both chromas, so it can be combined with dL and
    // dC.
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(radians(dh / 2));
    const double lMean = (first.l + second.l) / 2;
    const double cMean = (c1p + c2p) / 2;
    // Where one colour is grey its hue is 0, so the sum is simply the other's hue.
    double hMean = h1 + h2;
    if (c1p * c2p != 0) {
        // Averages across the wrap at 360: 350 and 20 give (370 - 360) / 2 = 5, where a plain mean
        // would give 185 on the opposite side.
        if (std::abs(h1 - h2) <= 180) {
            hMean = (h1 + h2) / 2;
        } else if (h1 + h2 < 360) {
            hMean = (h1 + h2 + 360) / 2;
        } else {
            hMean = (h1 + h2 - 360) / 2;
        }
    }
    const double t = 1 - 0.17 * std::cos(radians(hMean - 30)) +
                     0.24 * std::cos(radians(2 * hMean)) + 0.32 * std::cos(radians(3 * hMean + 6)) -
                     0.20 * std::cos(radians(4 * hMean - 63));
    // Peaks at 30 degrees for a mean hue of 275 and fades quickly to either side, so the cross
    // term `rt` matters only around blue.
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double cMeanP7 = std::pow(cMean, 7);
    const double rc = 2 * std::sqrt(cMeanP7 / (cMeanP7 + std::pow(25.0, 7)));
    const double sl =
        1 + 0.015 * (lMean - 50) * (lMean - 50) / std::sqrt(20 + (lMean - 50) * (lMean - 50));
    const double sc = 1 + 0.045 * cMean;
    const double sh = 1 + 0.015 * cMean * t;
    const double rt = -std::sin(radians(2 * dTheta)) * rc;
    return std::sqrt((dL / sl) * (dL / sl) + (dC / sc) * (dC / sc) + (dH / sh) * (dH / sh) +
                     rt * (dC / sc) * (dH / sh));
}

} // namespace testsupport
