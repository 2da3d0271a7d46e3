#include "app/Sound.h"

#include "app/AppState.h"
#include "app/Random.h"
#include "assets/Resources.h"

#include <SFML/Audio/SoundBuffer.hpp>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

std::list<sf::Sound> liveSounds;

namespace {

// The sounds started in this tick, by name: a burst of six shots sounds as
// one, and no tick's voices add up past full scale.
std::vector<std::string> startedThisTick;
// The peaks of this tick's voices added up, at the gain each was given.
double peaksThisTick = 0;
constexpr double fullScale = 32767;

// The largest sample magnitude of a buffer, found once per buffer.
double bufferPeak(const sf::SoundBuffer& buffer) {
    static std::map<const sf::SoundBuffer*, double> peaks;
    const auto found = peaks.find(&buffer);
    if (found != peaks.end()) {
        return found->second;
    }
    int peak = 0;
    const sf::Int16* samples = buffer.getSamples();
    for (std::size_t i = 0; i < buffer.getSampleCount(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    return peaks[&buffer] = peak;
}

} // namespace

void beginSoundTick() {
    startedThisTick.clear();
    peaksThisTick = 0;
}

namespace {

void play(const std::string& name, bool oncePerTick) {
    if (!app.audio) {
        return;
    }
    std::string key = name;
    if (Resources::hasSoundBuffer(name + "1")) {
        key = name + (nextRandom() % 2 == 0 ? "1" : "2");
    }
    if (oncePerTick) {
        if (std::find(startedThisTick.begin(), startedThisTick.end(), name) !=
            startedThisTick.end()) {
            return;
        }
        startedThisTick.push_back(name);
    }
    startVoice(key);
}

} // namespace

void playSound(const std::string& name) {
    play(name, false);
}

void playSoundOncePerTick(const std::string& name) {
    play(name, true);
}

void startVoice(const std::string& key) {
    if (!app.audio || !Resources::audioDeviceOpen()) {
        return;
    }
    liveSounds.emplace_back();
    sf::Sound& voice = liveSounds.back();
    const sf::SoundBuffer& buffer = Resources::getSoundBuffer(key);
    voice.setBuffer(buffer);
    // At the chosen volume, but never past what this tick's earlier voices
    // left of full scale, however their peaks line up.
    double gain = app.volume / 10.0;
    const double peak = bufferPeak(buffer);
    if (peak > 0) {
        gain = std::clamp((fullScale - peaksThisTick) / peak, 0.0, gain);
        peaksThisTick += peak * gain;
    }
    voice.setVolume(static_cast<float>(gain * 100.0));
    voice.play();
}

void purgeSounds() {
    liveSounds.remove_if(
        [](const sf::Sound& voice) { return voice.getStatus() == sf::SoundSource::Stopped; });
}
