#pragma once

#include "app/Scene.h"

#include <string>
#include <vector>

// The first scene: a dark screen with a bobbing "Loading...", a random tip and
// the build date, shown while the assets load; then it fades to the title.
class LoadingScene : public Scene {
public:
    LoadingScene();

    void draw(sf::RenderTarget& target) override;
    void update() override;
    std::string stateName() const override { return "loading"; }

    std::string tip;
    int fadeAlpha = 0;
};

// Every line of the tips file, in order; none when it is missing or empty.
std::vector<std::string> readTips(const std::string& path);
