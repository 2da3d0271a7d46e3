/*
 * Checks how starting a sound picks its buffer, when it draws a random number, and how finished
 * voices leave the shared list. Each test starts with audio on, an empty `liveSounds` and four
 * freshly written sounds loaded, then calls `playSound` and looks at the voices it added. The
 * random tests seed, note the numbers to come and seed again, so the call under test meets a known
 * sequence.
 */
#include "app/Sound.h"
#include "support/TestSupport.h"
#include "app/AppState.h"
#include "app/Loop.h"
#include "app/Random.h"
#include "assets/LookupError.h"
#include "assets/Resources.h"

#include <SFML/System/Sleep.hpp>
#include <gtest/gtest.h>

using testing_support::TempWorkingDir;
using testing_support::writeWav;

namespace {

class Sounds : public ::testing::Test {
protected:
    void SetUp() override {
        app.audio = true;
        liveSounds.clear();
        writeWav("res/audio/test/shot1.wav", 40);
        writeWav("res/audio/test/shot2.wav", 60);
        writeWav("res/audio/test/blip.wav", 40);
        writeWav("res/audio/test/long.wav", 1500);
        // No buffer is loaded under plain "test/shot", so asking for that name has to end in one
        // of its two numbered variants.
        for (const char* key : {"test/shot1", "test/shot2", "test/blip", "test/long"}) {
            Resources::loadSoundBuffer(key);
        }
    }
    void TearDown() override { liveSounds.clear(); }
    TempWorkingDir dir;
};

// Gives up after 300 naps of 10 ms, about three seconds, so a voice that never ends fails the
// checks that follow instead of hanging the run.
void waitUntilStopped(const sf::Sound& voice) {
    for (int i = 0; i < 300 && voice.getStatus() != sf::Sound::Stopped; ++i) {
        sf::sleep(sf::milliseconds(10));
    }
}

} // namespace

TEST_F(Sounds, AudioOffPlaysNothingAndRaisesNothing) {
    app.audio = false;
    EXPECT_NO_THROW(playSound("no/such/sound"));
    EXPECT_NO_THROW(playSound("test/blip"));
    EXPECT_TRUE(liveSounds.empty());
}

TEST_F(Sounds, UnknownNameRaisesWhenAudioIsOn) {
    EXPECT_THROW(playSound("no/such/sound"), LookupError);
}

TEST_F(Sounds, VariantFollowsTheParityOfRand) {
    EXPECT_FALSE(Resources::hasSoundBuffer("test/shot"));
    for (unsigned seed = 1; seed <= 8; ++seed) {
        seedPresentationRandom(seed);
        // This draw only peeks: seeding again rewinds the sequence, so `playSound` gets the same
        // number, and an even one means shot1.
        const int draw = nextPresentationRandom();
        seedPresentationRandom(seed);
        playSound("test/shot");
        const char* expected = draw % 2 == 0 ? "test/shot1" : "test/shot2";
        EXPECT_EQ(liveSounds.back().getBuffer(), &Resources::getSoundBuffer(expected))
            << "seed " << seed;
    }
}

TEST_F(Sounds, PlainSoundTakesNoDraw) {
    seedPresentationRandom(7);
    const int first = nextPresentationRandom();
    seedPresentationRandom(7);
    playSound("test/blip");
    // Had the blip taken a number, this would be the second of the sequence.
    EXPECT_EQ(nextPresentationRandom(), first);
}

// What is seen and heard has its own numbers: sounds with variants and the
// shake, however many and with sound on or off, leave play's sequence as it is.
TEST_F(Sounds, SoundsAndShakeLeavePlaysNumbersAlone) {
    for (const bool audio : {true, false}) {
        app.audio = audio;
        seedRandom(5);
        const int first = nextRandom();
        const int second = nextRandom();
        seedRandom(5);
        EXPECT_EQ(nextRandom(), first);
        for (int i = 0; i < 6; ++i) {
            playSound("test/shot");
            app.shakeMagnitude = 10;
            nextShakeOffset();
        }
        EXPECT_EQ(nextRandom(), second) << (audio ? "sound on" : "sound off");
    }
}

TEST_F(Sounds, TenVoicesPlayAtOnceAndArePurgedWhenDone) {
    for (int i = 0; i < 10; ++i) {
        playSound("test/blip");
    }
    ASSERT_EQ(liveSounds.size(), 10u);
    for (const sf::Sound& voice : liveSounds) {
        EXPECT_EQ(voice.getStatus(), sf::Sound::Playing);
    }
    // All ten share one buffer, so once the last started is over the earlier ones should be too.
    waitUntilStopped(liveSounds.back());
    purgeSounds();
    EXPECT_TRUE(liveSounds.empty());
    purgeSounds();
    EXPECT_TRUE(liveSounds.empty());
}

TEST_F(Sounds, PurgeNeverStopsAVoiceThatIsStillPlaying) {
    playSound("test/blip");
    playSound("test/long");
    playSound("test/blip");
    playSound("test/long");
    // The blips sit first and third, so the purge has to take voices from between those it keeps.
    waitUntilStopped(liveSounds.front());
    waitUntilStopped(*std::next(liveSounds.begin(), 2));
    purgeSounds();
    ASSERT_EQ(liveSounds.size(), 2u);
    for (const sf::Sound& voice : liveSounds) {
        EXPECT_EQ(voice.getStatus(), sf::Sound::Playing);
        EXPECT_EQ(voice.getBuffer(), &Resources::getSoundBuffer("test/long"));
    }
}
