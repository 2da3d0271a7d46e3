// Sounds started in one tick, with the shipped sounds: a round's sounds play
// once a tick, at the chosen volume, and together never pass full scale.

#include "app/AppState.h"
#include "app/Random.h"
#include "app/Sound.h"
#include "assets/Resources.h"

#include <SFML/Audio/SoundBuffer.hpp>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Everything a round's tick can start at once: six shots of a burst, two
// tanks destroyed, a powerup taken and one landing, the round ending (the
// two sounds for it, though only one can start), the pause menu opening.
const std::vector<std::string> busiestTick = {
    "tank/bullet", "tank/bullet", "tank/bullet",  "tank/bullet",  "tank/bullet",
    "tank/bullet", "tank/dead",   "tank/dead",    "tank/powerup", "powerup-land!",
    "round-end-d", "round-end",   "menu/activate"};

class SoundTick : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Resources::audioDeviceOpen()) {
            GTEST_SKIP() << "no audio device, not even the null one";
        }
        for (const char* key : {"tank/bullet1", "tank/bullet2", "tank/dead", "tank/powerup",
                                "powerup-land!", "round-end", "round-end-d", "menu/activate"}) {
            Resources::loadSoundBuffer(key);
        }
        app.audio = true;
        app.volume = 10;
        liveSounds.clear();
        beginSoundTick();
    }
    void TearDown() override {
        liveSounds.clear();
        app.volume = 10;
        app.audio = false;
    }

    // The loudest sample of the voices started, lined up as they start.
    static double mixedPeak() {
        std::vector<double> mix;
        for (const sf::Sound& voice : liveSounds) {
            const sf::SoundBuffer& buffer = *voice.getBuffer();
            mix.resize(std::max<std::size_t>(mix.size(), buffer.getSampleCount()));
            for (std::size_t i = 0; i < buffer.getSampleCount(); ++i) {
                mix[i] += buffer.getSamples()[i] * voice.getVolume() / 100.0;
            }
        }
        double peak = 0;
        for (double sample : mix) {
            peak = std::max(peak, std::abs(sample));
        }
        return peak;
    }
};

} // namespace

TEST_F(SoundTick, TheSameSoundPlaysOnceATickAndStillTakesItsDraw) {
    seedPresentationRandom(5);
    std::vector<int> draws;
    for (int i = 0; i < 8; ++i) {
        draws.push_back(nextPresentationRandom());
    }
    seedPresentationRandom(5);
    for (int i = 0; i < 6; ++i) {
        playSoundOncePerTick("tank/bullet");
    }
    ASSERT_EQ(liveSounds.size(), 1u);
    const char* first = draws[0] % 2 == 0 ? "tank/bullet1" : "tank/bullet2";
    EXPECT_EQ(liveSounds.front().getBuffer(), &Resources::getSoundBuffer(first));
    EXPECT_EQ(nextPresentationRandom(), draws[6]) << "every start draws its variant, played or not";

    beginSoundTick();
    playSoundOncePerTick("tank/bullet");
    playSoundOncePerTick("tank/dead");
    EXPECT_EQ(liveSounds.size(), 3u) << "the next tick starts it again";
    playSound("tank/dead");
    EXPECT_EQ(liveSounds.size(), 4u) << "a menu's sounds are not held back";
}

TEST_F(SoundTick, TheBusiestTickStaysBelowFullScaleAtEveryVolume) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) { // both variants of the shot
        for (int volume : {10, 7, 3}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", volume " + std::to_string(volume));
            liveSounds.clear();
            beginSoundTick();
            app.volume = volume;
            seedPresentationRandom(seed);
            for (const std::string& name : busiestTick) {
                // The round's objects, the round itself and the pause menu.
                if (name.rfind("tank/", 0) == 0) {
                    playSoundOncePerTick(name);
                } else {
                    playSound(name);
                }
            }
            ASSERT_EQ(liveSounds.size(), 7u) << "the tanks' sounds once each";
            const double peak = mixedPeak();
            EXPECT_LT(peak, 32767.0);
            for (const sf::Sound& voice : liveSounds) {
                EXPECT_LE(voice.getVolume(), volume * 10.0f + 1e-3f);
            }
            // The first sound of a tick is never held back.
            EXPECT_FLOAT_EQ(liveSounds.front().getVolume(), volume * 10.0f);
            if (volume == 10) {
                std::cout << "busiest tick, seed " << seed << ": peak " << peak << " of 32767\n";
            }
        }
    }
    app.volume = 0;
    beginSoundTick();
    liveSounds.clear();
    playSound("tank/dead");
    ASSERT_EQ(liveSounds.size(), 1u);
    EXPECT_EQ(liveSounds.front().getVolume(), 0.0f);
}
