// Volume, tank marks and the palette: saved after the older settings, so a
// file an older game wrote reads as before and older games still read ours.

#include "app/AppState.h"
#include "app/Colours.h"
#include "app/Settings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testing_support::readFile;
using testing_support::TempWorkingDir;
using testing_support::writeFile;

namespace {

class LaterSettings : public ::testing::Test {
protected:
    void SetUp() override { testing_support::resetSettings(); }
    void TearDown() override { SetUp(); }
    TempWorkingDir dir;
};

} // namespace

TEST_F(LaterSettings, ReadFromTheirPlacesAfterTheChoices) {
    struct Case {
        const char* content;
        int volume;
        bool marks;
        bool safe;
        int matchWins;
    };
    const Case cases[] = {
        {"101", 10, false, false, 5},           {"101051", 10, false, false, 5},
        {"10105100711", 7, true, true, 5},      {"01110200010", 0, true, false, 10},
        {"10105101101", 10, false, true, 5}, // 110 % is no volume: the default stays
        {"1010510x511", 10, true, true, 5},     {"101051005", 5, false, false, 5},
        {"101051\n00511", 10, false, false, 5}, // only the first line counts
    };
    for (const Case& c : cases) {
        SetUp();
        // What an earlier file or the menus left must not show through.
        app.volume = 3;
        app.tankMarks = !c.marks;
        app.safeColours = !c.safe;
        writeFile("config", c.content);
        loadSettings();
        SCOPED_TRACE(c.content);
        EXPECT_EQ(app.volume, c.volume);
        EXPECT_EQ(app.tankMarks, c.marks);
        EXPECT_EQ(app.safeColours, c.safe);
        EXPECT_EQ(app.matchWins, c.matchWins);
    }
}

TEST_F(LaterSettings, TheMenusSaveThemAndTheyReadBack) {
    writeFile("config", "011");
    loadSettings();
    cycleChoice("volume", -1);
    EXPECT_EQ(getChoice("volume"), "90 %");
    EXPECT_EQ(readFile("config"), "01105100900") << "the choices come first, at their defaults";
    toggleSetting("tank-marks");
    EXPECT_TRUE(getSetting("tank-marks"));
    cycleChoice("colours");
    EXPECT_EQ(getChoice("colours"), "Colour-blind safe");
    EXPECT_EQ(readFile("config"), "01105100911");
    EXPECT_EQ(readFile("config").substr(0, 3), "011") << "older games read the switches";

    // Volume wraps like every choice, in steps of ten per cent.
    for (int i = 0; i < 9; ++i) {
        cycleChoice("volume", -1);
    }
    EXPECT_EQ(getChoice("volume"), "0 %");
    cycleChoice("volume", -1);
    EXPECT_EQ(getChoice("volume"), "100 %");
    cycleChoice("volume", -3);

    SetUp();
    loadSettings();
    EXPECT_EQ(app.volume, 7);
    EXPECT_TRUE(app.tankMarks);
    EXPECT_TRUE(app.safeColours);
    EXPECT_FALSE(app.fullscreen);

    // All back to their defaults: three characters again.
    cycleChoice("volume", 3);
    toggleSetting("tank-marks");
    cycleChoice("colours");
    EXPECT_EQ(readFile("config"), "011");
}

TEST_F(LaterSettings, ThePaletteChosenColoursEveryPlayer) {
    for (int number = 1; number <= 4; ++number) {
        app.safeColours = false;
        EXPECT_EQ(playerColour(number), playerColours[number]);
        app.safeColours = true;
        EXPECT_EQ(playerColour(number), safePlayerColours[number]);
        EXPECT_NE(safePlayerColours[number], playerColours[number]);
    }
}
