/*
 * Exercises the Resources store against small asset trees written into a temporary working
 * directory. Each test builds its files first, then loads by key and looks the result up, because
 * a lookup does not load anything itself. The store is reached through static calls and keeps what
 * it has loaded, so a key reused from an earlier test could return that test's object.
 */
#include "assets/Resources.h"
#include "support/TestSupport.h"
#include "assets/LookupError.h"

#include <gtest/gtest.h>

using testing_support::TempWorkingDir;
using testing_support::writeFile;
using testing_support::writePng;

TEST(Resources, BaseDirectoryIsResOrTheParentsRes) {
    TempWorkingDir dir;
    std::filesystem::create_directories("game/res");
    std::filesystem::current_path("game");
    EXPECT_EQ(Resources::assetBaseDirectory(), "res/");
    // The working directory is now game, so this removes game/res; remove only deletes a directory
    // that is empty, as this one is.
    std::filesystem::remove("res");
    EXPECT_EQ(Resources::assetBaseDirectory(), "../res/") << "asked afresh on every call";
}

TEST(Resources, LoadsFromTheParentsResWhenThereIsNoneHere) {
    TempWorkingDir dir;
    writePng("res/texture/parent/only.png", 6, 4);
    std::filesystem::create_directory("bin");
    std::filesystem::current_path("bin");
    Resources::loadTexture("parent/only");
    EXPECT_EQ(Resources::getTexture("parent/only").getSize(), sf::Vector2u(6, 4));
}

TEST(Resources, KeysAreCaseSensitiveAndTheFirstLoadStays) {
    TempWorkingDir dir;
    writePng("res/texture/first/background.png", 8, 8);
    Resources::loadTexture("first/background");
    EXPECT_THROW(Resources::getTexture("first/Background"), LookupError);

    // The file on disk is now 16 x 16, so getting 8 x 8 back shows that the second load left the
    // stored texture alone.
    writePng("res/texture/first/background.png", 16, 16);
    Resources::loadTexture("first/background");
    EXPECT_EQ(Resources::getTexture("first/background").getSize(), sf::Vector2u(8, 8));
}

TEST(Resources, FailedLoadsLeaveEmptyObjects) {
    TempWorkingDir dir;
    writeFile("res/texture/broken.png", "not a png at all");
    writeFile("res/audio/broken.wav", "RIFF....nonsense");
    writeFile("res/font/broken.ttf", "no glyphs here");
    Resources::loadTexture("broken");
    // No file is written for this key, yet the load still registers an empty texture: the lookup
    // below gives 0 x 0 instead of throwing LookupError.
    Resources::loadTexture("missing/entirely");
    Resources::loadSoundBuffer("broken");
    Resources::loadFont("broken");
    EXPECT_EQ(Resources::getTexture("broken").getSize(), sf::Vector2u(0, 0));
    EXPECT_EQ(Resources::getTexture("missing/entirely").getSize(), sf::Vector2u(0, 0));
    EXPECT_EQ(Resources::getSoundBuffer("broken").getSampleCount(), 0u);
    EXPECT_TRUE(Resources::getFont("broken").getInfo().family.empty());
}

TEST(Resources, UnknownKeysRaiseTheirMessage) {
    struct Case {
        std::function<void()> lookup;
        const char* message;
    };
    const Case cases[] = {
        {[] { Resources::getTexture("no/such/texture"); }, "Texture Not Found"},
        {[] { Resources::getFont("no/such/font"); }, "Font Not Found"},
        {[] { Resources::getSoundBuffer("no/such/sound"); }, "Sound Not Found"},
    };
    for (const Case& c : cases) {
        try {
            c.lookup();
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const LookupError& error) {
            EXPECT_STREQ(error.what(), c.message);
            // Searching from position 0 can match only at the start, so 0 means the key has this
            // prefix and anything else gives npos.
            EXPECT_EQ(error.key().rfind("no/such/", 0), 0u);
        }
    }
}
