#include "app/Sound.h"

#include "app/AppState.h"
#include "app/Random.h"
#include "assets/Resources.h"

#include <cstdlib>

std::list<sf::Sound> liveSounds;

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
    liveSounds.emplace_back();
    sf::Sound& voice = liveSounds.back();
    voice.setBuffer(Resources::getSoundBuffer(key));
    voice.play();
}

void purgeSounds() {
    liveSounds.remove_if(
        [](const sf::Sound& voice) { return voice.getStatus() == sf::SoundSource::Stopped; });
}
