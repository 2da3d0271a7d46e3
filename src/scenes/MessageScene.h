#pragma once

#include "app/Scene.h"
#include "app/StateReport.h"

#include <string>

// A panel with a heading and one line, such as why a game could not be
// hosted; Space, Enter, Escape, a controller's fire or back button go on
// to the main menu.
class MessageScene : public Scene {
public:
    MessageScene(std::string heading, std::string line);

    void update() override;
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Keyboard::Key key) override;
    void controllerPressed(int player, PadInput input) override;
    std::string stateName() const override { return "message"; }

    std::string heading;
    std::string line;
    // Panel offset in window heights; 1 is just below the window.
    float panelSlide = 1.0f;

private:
    void leave();
    bool left = false;
    ReportedState reported;
};
