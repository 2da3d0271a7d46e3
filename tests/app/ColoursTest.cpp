/*
 * Pins the four player colours, indexed from 1, to exact RGB values and checks that zero
 * saturation gives equal channels at either hue tried.
 */
#include "app/Colours.h"

#include <gtest/gtest.h>

TEST(Colours, PlayerColoursComeOutExactly) {
    const sf::Color expected[] = {{220, 73, 59}, {126, 220, 59}, {59, 207, 220}, {153, 59, 220}};
    for (int player = 1; player <= 4; ++player) {
        EXPECT_EQ(playerColours[player], expected[player - 1]) << "player " << player;
    }
}

TEST(Colours, ZeroSaturationIsGrey) {
    EXPECT_EQ(hslToColor(0, 0, 55), sf::Color(140, 140, 140, 255));
    EXPECT_EQ(hslToColor(200, 0, 100), sf::Color(255, 255, 255, 255));
}
