#include "app/Sound.h"

#include "app/AppState.h"
#include "app/Random.h"
#include "assets/Resources.h"

#include <algorithm>
#include <cstdlib>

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

} // namespace

void playSound(const std::string& name) {
    if (!app.audio) {
        return;
    }
    std::string key = name;
    if (Resources::hasSoundBuffer(name + "1")) {
        key = name + (nextPresentationRandom() % 2 == 0 ? "1" : "2");
    }
    startVoice(key);
}

void startVoice(const std::string& key) {
    if (!app.audio || !Resources::audioDeviceOpen()) {
        return;
    }
    const sf::SoundBuffer& buffer = Resources::getSoundBuffer(key);
    sf::Sound& voice = voiceForNewSound();
    voice.setBuffer(buffer);
    voice.play();
}

void purgeSounds() {
    liveSounds.remove_if(
        [](const sf::Sound& voice) { return voice.getStatus() == sf::SoundSource::Stopped; });
}
