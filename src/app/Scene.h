#pragma once

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <string>

// A full-screen scene: the main loop updates the current one every tick, draws
// it every frame and feeds it the keyboard.
class Scene {
public:
    Scene() = default;
    virtual ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    virtual void draw(sf::RenderTarget& target) = 0;
    virtual void update() = 0;
    virtual void keyPressed(sf::Keyboard::Key) {}
    virtual void keyReleased(sf::Keyboard::Key) {}

    // Name of the action Escape runs while this scene is current; "null" runs none.
    std::string escapeAction = "menu";
};

// Requests `scene` as the successor of the current scene and takes ownership of
// it. A different scene still pending is replaced and destroyed at the end of
// the pass; requesting the pending scene again changes nothing. The main loop
// installs the successor at the end of the pass.
void changeScene(Scene* scene);

// Whether the main loop owns `scene` now, as the current or the pending scene.
bool isInstalledScene(const Scene* scene);

// For scenes that keep another scene for later: destroys `scene` unless the
// main loop has taken it over.
void releaseHeldScene(Scene* scene);

// Whether a scene kept by another may still be used: it is still the holder's
// own, or the holder has handed it over and the main loop still has it. The
// pass goes on after a hand-over, and a later request in it (even one made by
// the handed-over scene itself) replaces that scene, which then only waits
// to be destroyed at the end of the pass.
bool heldSceneUsable(const Scene* scene, bool handedOver);
