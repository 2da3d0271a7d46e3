#pragma once

#include "game/CpuPlayer.h"

#include <SFML/System/Vector2.hpp>
#include <array>
#include <cstdint>
#include <deque>

class GameScene;
class Player;

// A yardstick for the computer's levels: someone new to the game at the keys.
// They see the board a quarter of a second late, aim by eye (about 10 degrees
// off, anew for every shot), fire only straight at an opponent or off one
// wall, never dodge, and otherwise drive the shortest way to the nearest
// opponent. They press and let go of the tank's keys as a person does.
class NovicePlayer {
public:
    explicit NovicePlayer(std::uint64_t seed);

    // Once a tick, before the round's update.
    void act(GameScene& scene, Player& tank);

private:
    struct Seen {
        sf::Vector2<double> opponent;
        bool any = false;
    };
    // The heading to shoot along at what was seen, straight or off one
    // wall, nearest the tank's own; false when none reaches it.
    bool findShot(const GameScene& scene, const Player& tank, sf::Vector2<double> target,
                  double& heading) const;
    // This tick's turn (-1 left, +1 right), drive and fire, from what was
    // seen a reaction time ago.
    void decide(const GameScene& scene, const Player& tank, sf::Vector2<double> opponent, int& turn,
                int& drive, bool& fire);
    void hold(GameScene& scene, sf::Keyboard::Key key, bool& held, bool wanted);

    CpuRandom random_;
    // What the board showed, oldest first: decisions use the front.
    std::deque<Seen> seen_;
    // The shot being lined up (heading with the aim error in it).
    bool aiming_ = false;
    double aimHeading_ = 0.0;
    int ticksToRethink_ = 0;
    std::array<bool, 5> held_{};
};
