/*
 * Checks that the test program builds and playerColours[1] keeps its value.
 */
#include "app/Colours.h"
#include <gtest/gtest.h>
TEST(Smoke, Builds) {
    EXPECT_EQ(playerColours[1], sf::Color(220, 73, 59));
}
