#pragma once

#include "app/Scene.h"
#include "game/Match.h"
#include "scenes/GameScene.h"

#include <functional>
#include <memory>
#include <vector>

// The scores of a match as words in the players' colours ("Red 3", ...), for
// the players who have played it, in player order.
std::vector<BannerWord> scoreWords(const Match& match);

// The end of a match: the champion in their colour and the final scores,
// with a fanfare. Fire, Space or Enter, or a few seconds, lead back to the
// main menu; R watches the match again.
class MatchOverScene : public Scene {
public:
    explicit MatchOverScene(std::shared_ptr<Match> match);

    void update() override;
    std::string stateName() const override { return "match-over"; }
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Keyboard::Key key) override;
    void controllerPressed(int player, PadInput input) override;

    std::shared_ptr<Match> match;
    // Runs every tick while the scene is shown (an online game keeps
    // talking to the others).
    std::function<void()> everyFrame;
    // Ticks since the scene began.
    int ticks = 0;

private:
    void leave();
    void watchAgain();
    bool left = false;
};
