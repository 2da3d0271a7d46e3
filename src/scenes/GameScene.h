#pragma once

#include "app/Scene.h"
#include "game/Board.h"
#include "game/GameObject.h"
#include "game/Round.h"

#include <array>
#include <deque>
#include <memory>
#include <string>

enum class RoundState { Playing = 0, RoundOver = 1 };

// One round: a fresh maze, one tank per joined player and powerups dropping
// in, until at most one tank is left; then the end-of-round camera and banner,
// and the hand-over to the next round or to the match-end action.
class GameScene : public Scene, public Round {
public:
    // A round for the players whose flag is set (at least two). With an empty
    // `matchEndAction` the next round for the same players follows directly;
    // otherwise that action runs when the round is over.
    GameScene(bool joined1, bool joined2, bool joined3, bool joined4, std::string matchEndAction);
    ~GameScene() override;

    void update() override;
    // Draws one frame of the round; works on any render target.
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Keyboard::Key key) override;
    void keyReleased(sf::Keyboard::Key key) override;

    // The round as its objects see it.
    const ObjectList& listedObjects() const override { return objects; }
    void addObject(std::unique_ptr<GameObject> object) override;
    void flagDead(const GameObject* object) override;
    const WallGrid& wallGrid() const override { return walls; }
    void playSound(const std::string& name) override;
    void startShake(float magnitude, float frames) override;

    // Grace ticks once one tank is left, then the hold of the banner.
    int endCountdown;
    RoundState roundState = RoundState::Playing;
    // Number of the last tank counted alive; -1 for a draw.
    int winner = -1;
    int powerupTimer = 0;
    // End-of-round animation.
    int curtainGapFast;
    int curtainGapSlow;
    double cameraZoom;
    double bannerOffset;
    std::array<bool, 4> joined{};
    std::string matchEndAction;
    WallGrid walls;
    // Start cells by player number - 1, joined or not.
    std::array<sf::Vector2i, 4> spawnCells{};
    // Update, draw and search order, front first.
    ObjectList objects;

private:
    // The values every round starts with; draws the first powerup timer.
    GameScene();
    void chooseSpawnCells();
    void dropPowerup();
    // Updates every object listed at the start of the pass once; returns how
    // many tanks were alive.
    int updateObjects();
    void decideRound(int alive);
    void updateRoundOver();
    void handOver();

    void applyBoardView(sf::RenderTarget& target);
    void drawBanner(sf::RenderTarget& target);
};
