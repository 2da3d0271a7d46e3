// Sounds started faster than they end: the voices stay within what the audio
// device can sound at once, nothing is said about it, and new sounds go on
// playing.

#include "support/TestSupport.h"
#include "app/AppState.h"
#include "app/Sound.h"
#include "assets/Resources.h"

#include <SFML/System/Err.hpp>
#include <SFML/System/Sleep.hpp>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

using testing_support::TempWorkingDir;
using testing_support::writeWav;

namespace {

// The audio device of the tests (OpenAL's) sounds 256 voices at once.
const std::size_t deviceVoices = 256;

class VoiceStorm : public ::testing::Test {
protected:
    void SetUp() override {
        app.audio = true;
        liveSounds.clear();
        writeWav("res/audio/storm/shot.wav", 1500);
        writeWav("res/audio/storm/blip.wav", 40);
        writeWav("res/audio/storm/fanfare.wav", 3000);
        for (const char* key : {"storm/shot", "storm/blip", "storm/fanfare"}) {
            Resources::loadSoundBuffer(key);
        }
        ASSERT_TRUE(Resources::audioDeviceOpen());
        previousSfml = sf::err().rdbuf(saidBySfml.rdbuf());
        previousErr = std::cerr.rdbuf(saidByGame.rdbuf());
    }
    void TearDown() override {
        sf::err().rdbuf(previousSfml);
        std::cerr.rdbuf(previousErr);
        liveSounds.clear();
    }
    const sf::SoundBuffer* buffer(const char* key) { return &Resources::getSoundBuffer(key); }

    TempWorkingDir dir;
    std::ostringstream saidBySfml;
    std::ostringstream saidByGame;
    std::streambuf* previousSfml = nullptr;
    std::streambuf* previousErr = nullptr;
};

void waitUntilStopped(const sf::Sound& voice) {
    for (int i = 0; i < 300 && voice.getStatus() != sf::Sound::Stopped; ++i) {
        sf::sleep(sf::milliseconds(10));
    }
}

} // namespace

// Far more shots than the device has voices, none of them over, no purge in
// between: the storm prints nothing, and the last shot and a sound after it
// play.
TEST_F(VoiceStorm, ALongStormOfShotsPrintsNothingAndLaterSoundsStillPlay) {
    for (int shot = 0; shot < 4000; ++shot) {
        playSound("storm/shot");
        ASSERT_LT(liveSounds.size(), deviceVoices) << "after " << shot + 1 << " shots";
    }
    EXPECT_EQ(saidBySfml.str(), "");
    EXPECT_EQ(saidByGame.str(), "");
    EXPECT_EQ(liveSounds.back().getStatus(), sf::Sound::Playing);
    EXPECT_EQ(liveSounds.back().getBuffer(), buffer("storm/shot"));

    playSound("storm/blip");
    EXPECT_EQ(liveSounds.back().getBuffer(), buffer("storm/blip"));
    EXPECT_EQ(liveSounds.back().getStatus(), sf::Sound::Playing);
    for (const sf::Sound& voice : liveSounds) {
        EXPECT_EQ(voice.getStatus(), sf::Sound::Playing) << "every voice kept is sounding";
    }
    EXPECT_EQ(saidBySfml.str(), "");
}

// A long sound outlasts a storm of short ones started after it: the voices
// that give way are those closest to their end.
TEST_F(VoiceStorm, TheVoicesClosestToTheirEndGiveWay) {
    playSound("storm/fanfare");
    const sf::Sound* fanfare = &liveSounds.back();
    for (int shot = 0; shot < 1000; ++shot) {
        playSound(shot % 2 == 0 ? "storm/shot" : "storm/blip");
    }
    bool fanfareKept = false;
    for (const sf::Sound& voice : liveSounds) {
        fanfareKept = fanfareKept || &voice == fanfare;
    }
    ASSERT_TRUE(fanfareKept);
    EXPECT_EQ(fanfare->getBuffer(), buffer("storm/fanfare"));
    EXPECT_EQ(fanfare->getStatus(), sf::Sound::Playing);
    EXPECT_EQ(saidBySfml.str(), "");
}

// Finished voices are taken up again before the purge comes round, so a
// steady stream of short sounds keeps only a few voices.
TEST_F(VoiceStorm, FinishedVoicesAreTakenUpAgain) {
    for (int burst = 0; burst < 5; ++burst) {
        for (int i = 0; i < 4; ++i) {
            playSound("storm/blip");
        }
        waitUntilStopped(liveSounds.back());
    }
    EXPECT_EQ(liveSounds.size(), 4u);
    playSound("storm/shot");
    EXPECT_EQ(liveSounds.size(), 4u);
    EXPECT_EQ(liveSounds.back().getBuffer(), buffer("storm/shot"));
    EXPECT_EQ(liveSounds.back().getStatus(), sf::Sound::Playing);
    purgeSounds();
    EXPECT_EQ(liveSounds.size(), 1u) << "the purge still drops the finished ones";
}
