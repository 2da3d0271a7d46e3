#pragma once

#include "app/Scene.h"
#include "app/StateReport.h"
#include "game/Replay.h"
#include "scenes/GameScene.h"

#include <memory>
#include <string>

// Watching a recorded Quick Play round or match: each round plays again
// from its seed and recorded inputs, exactly as it went, shown like a round
// in play, with pause, single ticks, a quarter to four times the speed and a
// skip to the next round. Leaving, or the end of the last round, runs
// `leaveAction`.
class ReplayScene : public Scene {
public:
    // Round `roundIndex` of `replay`; `path` is its file (for keeping it),
    // empty when it has none.
    ReplayScene(std::shared_ptr<const Replay> replay, std::size_t roundIndex, std::string path,
                std::string leaveAction);

    void update() override;
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Keyboard::Key key) override;
    void controllerPressed(int player, PadInput input) override;
    std::string stateName() const override { return "replay"; }

    // The speeds, in quarters of the normal one.
    static constexpr int speeds[] = {1, 2, 4, 8, 16};
    static constexpr int normalSpeed = 2;

    std::unique_ptr<GameScene> round;
    int speed = normalSpeed;
    bool paused = false;
    bool kept = false;

private:
    void nextRound();
    void stepRound();
    std::string stateLine() const;

    std::shared_ptr<const Replay> replay;
    std::size_t roundIndex;
    std::string path;
    std::string leaveAction;
    // Quarter ticks owed to the round at the chosen speed.
    int owed = 0;
    int stepsWanted = 0;
    ReportedState reported;
};

// A replay file opened for watching, or the scene that says why it cannot be.
std::unique_ptr<Scene> watchReplayFile(const std::string& path, const std::string& leaveAction);
