// The window on screens smaller than the one the game is laid out for.

#include "app/Display.h"

#include <gtest/gtest.h>

TEST(WindowFit, TheWindowedSizeShrinksToFitTheScreenKeepingItsShape) {
    struct Case {
        sf::Vector2u desktop, expected;
    };
    const Case cases[] = {
        {{1920, 1080}, {1280, 720}}, {{1280, 720}, {1280, 720}},  {{1366, 768}, {1280, 720}},
        {{800, 600}, {800, 450}},    {{1000, 1000}, {1000, 562}}, {{1024, 768}, {1024, 576}},
        {{1280, 600}, {1066, 600}},  {{3000, 500}, {888, 500}},   {{1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        const sf::Vector2u size = windowedSize({1280, 720}, c.desktop);
        EXPECT_EQ(size, c.expected) << c.desktop.x << " x " << c.desktop.y;
        EXPECT_LE(size.x, c.desktop.x);
        EXPECT_LE(size.y, c.desktop.y);
    }
}

// A window the player resizes is held to at least the size that fits.
TEST(WindowFit, TheSmallestWindowIsTheOneThatFits) {
    const sf::Vector2u desktop(800, 600);
    const sf::Vector2u minimum = windowedSize({1280, 720}, desktop);
    EXPECT_EQ(fitWindowSize({400, 300}, false, desktop, minimum, 16384), sf::Vector2u(800, 450));
    EXPECT_EQ(fitWindowSize({800, 600}, false, desktop, minimum, 16384), sf::Vector2u(800, 600));
}

// A window that would open wholly below a very wide screen is made as tall as
// the screen is wide, and only then.
TEST(WindowFit, AWindowIsMadeSoThatItOpensOnTheScreen) {
    struct Case {
        sf::Vector2u size, desktop, expected;
    };
    const Case cases[] = {
        {{1920, 1080}, {1920, 1080}, {1920, 1080}}, {{2560, 1080}, {2560, 1080}, {2560, 1080}},
        {{3000, 1000}, {3000, 1000}, {3000, 3000}}, {{3840, 1080}, {3840, 1080}, {3840, 3840}},
        {{1280, 720}, {1920, 1080}, {1280, 720}},   {{1280, 720}, {3840, 1080}, {1280, 3840}},
        {{1280, 720}, {2400, 1000}, {1280, 720}},   {{800, 450}, {800, 600}, {800, 450}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sizeToCreate(c.size, c.desktop), c.expected)
            << c.size.x << " x " << c.size.y << " on " << c.desktop.x << " x " << c.desktop.y;
    }
}
