#pragma once

#include "app/Scene.h"
#include "app/StateReport.h"

#include <memory>

class OnlineGame;

// The shared join screen of an online game: every machine's players take
// free seats with their own fire keys, controllers or computer keys; each
// seat shows which machine holds it; the host picks Quick Play or a match
// and starts. Also where a game that ended for this machine (refused, the
// host gone) says why, until Escape.
class OnlineLobbyScene : public Scene {
public:
    explicit OnlineLobbyScene(std::shared_ptr<OnlineGame> online);
    ~OnlineLobbyScene() override;

    void update() override;
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Keyboard::Key key) override;
    std::string stateName() const override { return "online lobby"; }

    std::shared_ptr<OnlineGame> online;

private:
    ReportedState reported;
};
