// The players' colours as people with each common kind of colour blindness
// see them: the smallest CIEDE2000 difference between any two players.

#include "app/Colours.h"
#include "support/ColourVision.h"

#include <gtest/gtest.h>
#include <iostream>
#include <string>

using testsupport::deltaE2000;
using testsupport::Lab;
using testsupport::seenAs;
using testsupport::Vision;

namespace {

struct Closest {
    double difference = 1e9;
    int first = 0;
    int second = 0;
};

Closest closestPair(const std::array<sf::Color, 5>& palette, Vision vision) {
    Closest closest;
    for (int i = 1; i <= 4; ++i) {
        for (int j = i + 1; j <= 4; ++j) {
            const double d = deltaE2000(seenAs(palette[i], vision), seenAs(palette[j], vision));
            if (d < closest.difference) {
                closest = {d, i, j};
            }
        }
    }
    return closest;
}

const char* const visionNames[] = {"normal", "protanopia", "deuteranopia", "tritanopia"};

} // namespace

// Pairs from the published CIEDE2000 test data (Sharma, Wu and Dalal).
TEST(ColourDifference, MatchesThePublishedTestPairs) {
    struct Case {
        Lab first;
        Lab second;
        double difference;
    };
    const Case cases[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(deltaE2000(c.first, c.second), c.difference, 1e-4);
        EXPECT_NEAR(deltaE2000(c.second, c.first), c.difference, 1e-4) << "either order";
    }
    // White stays white and black black through every simulation.
    for (Vision vision : {Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia}) {
        EXPECT_NEAR(seenAs(sf::Color::White, vision).l, 100.0, 0.01);
        EXPECT_NEAR(seenAs(sf::Color::Black, vision).l, 0.0, 0.01);
    }
}

TEST(PlayerPalettes, TheSafeColoursStayApartUnderEveryColourBlindness) {
    const Vision visions[] = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
                              Vision::Tritanopia};
    for (Vision vision : visions) {
        const Closest classic = closestPair(playerColours, vision);
        const Closest safe = closestPair(safePlayerColours, vision);
        const char* name = visionNames[static_cast<int>(vision)];
        std::cout << name << ": classic " << classic.difference << " (players " << classic.first
                  << " and " << classic.second << "), colour-blind safe " << safe.difference
                  << " (players " << safe.first << " and " << safe.second << ")\n";
        EXPECT_GE(safe.difference, 20.0) << name;
    }
    // The classic look is what brought the safe palette about: Red and Green
    // close under deuteranopia, Green and Blue under tritanopia.
    const Closest deuteranope = closestPair(playerColours, Vision::Deuteranopia);
    EXPECT_NEAR(deuteranope.difference, 17.9, 0.1);
    EXPECT_EQ(deuteranope.first * 10 + deuteranope.second, 12);
    const Closest tritanope = closestPair(playerColours, Vision::Tritanopia);
    EXPECT_NEAR(tritanope.difference, 9.06, 0.1);
    EXPECT_EQ(tritanope.first * 10 + tritanope.second, 23);
}
