#pragma once

#include "app/Scene.h"
#include "game/Board.h"
#include "game/GameObject.h"

#include <array>
#include <deque>
#include <memory>
#include <string>

enum class RoundState { Playing = 0, RoundOver = 1 };

// One round: a fresh maze, one tank per joined player and powerups dropping
// in, until at most one tank is left; then the end-of-round camera and banner,
// and the hand-over to the next round or to the match-end action.
class GameScene : public Scene {
public:
    // A round for the players whose flag is set (at least two). With an empty
    // `matchEndAction` the next round for the same players follows directly;
    // otherwise that action runs when the round is over.
    GameScene(bool joined1, bool joined2, bool joined3, bool joined4, std::string matchEndAction);
    // A round on a given maze with nothing on the board yet (for tests and
    // tools that set up their own objects).
    explicit GameScene(const WallGrid& walls = WallGrid());
    ~GameScene() override;

    void update() override;
    // Draws one frame of the round; works on any render target.
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Keyboard::Key key) override;
    void keyReleased(sf::Keyboard::Key key) override;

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
    std::deque<std::unique_ptr<GameObject>> objects;

private:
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
