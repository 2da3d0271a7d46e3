#pragma once

#include "app/Scene.h"

// Reveals a freshly made scene: it runs from the first tick, drawn magnified
// and zooming out to normal size while a dark band retreats upwards; once the
// zoom has settled it becomes the successor scene.
class Transition : public Scene {
public:
    // Takes ownership of `next` (never null, not yet current or pending) and
    // takes over its escape action.
    explicit Transition(Scene* next);
    ~Transition() override;

    void update() override;
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Keyboard::Key key) override;
    void keyReleased(sf::Keyboard::Key key) override;

    // Owned by this transition until handed over with changeScene; the main
    // loop owns it from then on.
    Scene* next;
    // Height of the band in thousandths of the target's height.
    double curtain = 1000.0;
    // The wrapped scene's view is zoomed by 1 - zoomRemaining.
    float zoomRemaining = 0.5f;
    bool handedOver = false;

private:
    // Whether `next` may still be used: ours, or handed over and still pending.
    bool nextAlive() const;
};
