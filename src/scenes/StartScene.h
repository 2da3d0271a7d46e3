#pragma once

#include "app/Scene.h"

// Temporary first scene until the loading screen exists: a plain backdrop.
class StartScene : public Scene {
public:
    StartScene() { escapeAction = "null"; }
    void draw(sf::RenderTarget& target) override;
    void update() override {}
};
