#pragma once

#include "app/Scene.h"
#include "app/StateReport.h"

// The title screen: the logo drops onto the centre with a shake, its shadow
// fades to a half-tone, then the dark cover lifts. Space or Enter opens the
// main menu at any moment, carrying the logo over.
class IntroScene : public Scene {
public:
    IntroScene();
    ~IntroScene() override = default;

    void draw(sf::RenderTarget& target) override;
    void update() override;
    std::string stateName() const override { return "title"; }
    void keyPressed(sf::Keyboard::Key key) override;
    // A controller's fire button opens the menu, as Space does.
    void controllerPressed(int player, PadInput input) override;

    int shadowAlpha = 0;
    int overlayAlpha = 255;
    ReportedState reported;
    // The logo is drawn at scale logoZoom + 1.
    double logoZoom = 5.0;
    int holdTicks = 30;
    // Ticks before the logo is first drawn.
    int startDelay = 19;
};
