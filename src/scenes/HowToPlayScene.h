#pragma once

#include "app/Scene.h"

#include <SFML/Window/Keyboard.hpp>
#include <string>

// The name of a key as the game's hints write it ("A", "Right Ctrl",
// "Numpad 4").
std::string keyName(sf::Keyboard::Key key);

// A page on how to play: each player's keys, what each powerup looks like
// and does, and how rounds and matches are won. Opened from More Game Modes
// as a scene of its own (back to the main menu when closed), and shown over
// the join screen, which asks `closed` when to take it away.
class HowToPlayScene : public Scene {
public:
    // `ownScene`: closing changes to the main menu; otherwise the page only
    // raises `closed` for the screen showing it.
    explicit HowToPlayScene(bool ownScene = true);

    void update() override {}
    std::string stateName() const override { return "how to play"; }
    void draw(sf::RenderTarget& target) override;
    // Space, Enter, Escape, any fire key and the page's own key close it.
    void keyPressed(sf::Keyboard::Key key) override;
    void controllerPressed(int player, PadInput input) override;

    // The key that opens the page from the join screen (and closes it).
    static constexpr sf::Keyboard::Key pageKey = sf::Keyboard::F1;
    bool closed = false;

private:
    void close();
    bool ownScene;
};
