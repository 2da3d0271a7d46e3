#pragma once

#include "app/HeldUntilHandOver.h"
#include "app/Scene.h"

#include <memory>

// Reveals a freshly made scene: it runs from the first tick, drawn magnified
// and zooming out to normal size while a dark band retreats upwards; once the
// zoom has settled it becomes the successor scene.
class Transition : public Scene {
public:
    // Takes `next` (not yet current or pending) and its escape action.
    explicit Transition(std::unique_ptr<Scene> next);
    ~Transition() override;

    void update() override;
    std::string stateName() const override;
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Keyboard::Key key) override;
    void keyReleased(sf::Keyboard::Key key) override;
    void textEntered(std::uint32_t codepoint) override;
    void controllerPressed(int player, PadInput input) override;
    void controllerReleased(int player, PadInput input) override;

    // The wrapped scene, handed to the main loop once the zoom has settled.
    HeldUntilHandOver<Scene> next;
    // Height of the band in thousandths of the target's height.
    double curtain = 1000.0;
    // The wrapped scene's view is zoomed by 1 - zoomRemaining.
    float zoomRemaining = 0.5f;
};
