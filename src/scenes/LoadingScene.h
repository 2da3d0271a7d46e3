#pragma once

#include "app/Scene.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Every sound the game plays, by the name it gives playSound.
const std::vector<std::string>& gameSounds();

// The first scene: a dark screen with a bobbing "Loading...", a random tip and
// the build date, shown while the assets load; then it fades to the title.
class LoadingScene : public Scene {
public:
    // Once loading is done, every sound in `soundsToCheck` must be there
    // (see Resources::requireSounds); a missing one ends the game then.
    explicit LoadingScene(std::vector<std::string> soundsToCheck = gameSounds());

    void draw(sf::RenderTarget& target) override;
    void update() override;
    std::string stateName() const override { return "loading"; }

    std::string tip;
    int fadeAlpha = 0;
    // A replay file to watch once loading is done, instead of the title.
    std::string replayToWatch;
    // Or an online game to host (on this port) or join (at this address).
    std::optional<std::uint16_t> hostOnPort;
    std::string addressToJoin;
    // Join it only to watch.
    bool watchOnly = false;

private:
    // What loading leads to: the title, or what the command line asked for.
    std::unique_ptr<Scene> firstScene() const;
    std::vector<std::string> soundsToCheck;
    bool soundsChecked = false;
    // Made once: another tick before the hand-over must not host or join a
    // second time.
    bool firstSceneMade = false;
};

// Every line of the tips file, in order; none when it is missing or empty.
std::vector<std::string> readTips(const std::string& path);
