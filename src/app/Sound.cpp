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

// The most voices sounding at once. The audio device offers a fixed number
// (256 by default) and refuses the next, and SFML then complains about every
// sound after it; voices that have finished but wait for the purge count
// too. Four players firing as fast as they can keep fewer than this busy.
const std::size_t mostVoices = 32;

// How long a voice has still to play; nothing once it has finished.
sf::Time timeLeft(const sf::Sound& voice) {
    if (voice.getStatus() == sf::SoundSource::Stopped || voice.getBuffer() == nullptr) {
        return sf::Time::Zero;
    }
    return voice.getBuffer()->getDuration() - voice.getPlayingOffset();
}

// The voice a new sound plays on, at the back of liveSounds: a finished one
// taken up again, a new one while there is room, or else the one closest to
// its end (the oldest of those), cut short. A voice taken up again is moved,
// not copied, so no other voice is disturbed.
sf::Sound& voiceForNewSound() {
    auto reused = std::find_if(liveSounds.begin(), liveSounds.end(), [](const sf::Sound& voice) {
        return voice.getStatus() == sf::SoundSource::Stopped;
    });
    if (reused == liveSounds.end()) {
        if (liveSounds.size() < mostVoices) {
            return liveSounds.emplace_back();
        }
        reused = std::min_element(
            liveSounds.begin(), liveSounds.end(),
            [](const sf::Sound& a, const sf::Sound& b) { return timeLeft(a) < timeLeft(b); });
        reused->stop();
    }
    liveSounds.splice(liveSounds.end(), liveSounds, reused);
    return liveSounds.back();
}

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
        key = name + (nextPresentationRandom() % 2 == 0 ? "1" : "2");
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
    const sf::SoundBuffer& buffer = Resources::getSoundBuffer(key);
    sf::Sound& voice = voiceForNewSound();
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
