#pragma once

#include "app/Controllers.h"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <cstdint>
#include <memory>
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
    // A character typed, as a Unicode code point, after its key press; for
    // scenes that take text.
    virtual void textEntered(std::uint32_t /*codepoint*/) {}
    // Player `player`'s controller pressed or let go of `input`.
    virtual void controllerPressed(int /*player*/, PadInput) {}
    virtual void controllerReleased(int /*player*/, PadInput) {}

    // What the scene is called in state reports ("menu", "round", ...).
    virtual std::string stateName() const { return "scene"; }

    // Name of the action Escape runs while this scene is current; "null" runs none.
    std::string escapeAction = "menu";

    // Expires when the scene is destroyed, so that whoever only observes it
    // never mistakes a newer scene at the same address for it.
    std::weak_ptr<const void> lifetime() const { return alive; }

private:
    std::shared_ptr<const void> alive = std::make_shared<char>();
};

// Requests `scene` as the successor of the current scene; the main loop
// installs it at the end of the pass. A successor still pending is replaced
// and destroyed at the end of the pass, since its code may still be running.
void changeScene(std::unique_ptr<Scene> scene);

// Whether the main loop owns `scene` now, as the current or the pending scene.
bool isInstalledScene(const Scene* scene);
// Whether a successor has been asked for in this pass.
bool successorPending();
