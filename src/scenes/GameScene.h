#pragma once

#include "app/Scene.h"
#include "app/SpriteBatch.h"
#include "app/StateReport.h"
#include "game/Board.h"
#include "game/CpuTuning.h"
#include "game/GameObject.h"
#include "game/Round.h"

#include <SFML/Graphics/Color.hpp>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CpuPlayer;
class MenuScene;
class Player;

enum class RoundState { Playing = 0, RoundOver = 1 };

// A word of the line the round-over banner may show under the result.
struct BannerWord {
    std::string text;
    sf::Color colour;
};

// How often powerups drop into a round: the first after a draw from
// [firstBase, firstBase + firstRange) ticks, each later one a draw from
// [laterBase, laterBase + laterRange) ticks after the one before.
struct DropPace {
    int firstBase = tuning::firstDropBase;
    int firstRange = tuning::firstDropRange;
    int laterBase = tuning::laterDropBase;
    int laterRange = tuning::laterDropRange;
};

// One round: a fresh maze, one tank per joined player and powerups dropping
// in, until at most one tank is left; then the end-of-round camera and banner,
// and the hand-over to the next round or to the match-end action.
class GameScene : public Scene, public Round {
public:
    // A round for the players whose flag is set (at least two). With an empty
    // `matchEndAction` the next round for the same players follows directly;
    // otherwise that action runs when the round is over. Powerups drop at
    // `pace`, and so in the rounds that follow directly.
    GameScene(bool joined1, bool joined2, bool joined3, bool joined4, std::string matchEndAction,
              DropPace pace = {});
    ~GameScene() override;

    void update() override;
    std::string stateName() const override { return "round"; }
    // Draws one frame of the round; works on any render target.
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Keyboard::Key key) override;
    void keyReleased(sf::Keyboard::Key key) override;
    void controllerPressed(int player, PadInput input) override;
    void controllerReleased(int player, PadInput input) override;

    // The round as its objects see it.
    const ObjectList& listedObjects() const override { return objects; }
    void addObject(std::unique_ptr<GameObject> object) override;
    void flagDead(const GameObject* object) override;
    const WallGrid& wallGrid() const override { return walls; }
    void playSound(const std::string& name) override;
    void startShake(float magnitude, float frames) override;

    // Rounds that end otherwise than by a named action (a match's rounds):
    // `onDecided` hears the result once, when the round is decided (the
    // winner's number, or -1 for a draw), and `makeSuccessor` makes the
    // scene that follows at every hand-over. Empty for Quick Play.
    std::function<void(int winner)> onDecided;
    std::function<std::unique_ptr<Scene>()> makeSuccessor;
    // A line of coloured words under the result on the banner (the scores).
    std::function<std::vector<BannerWord>()> bannerLine;

    // Player `number`'s tank is driven by the computer at `level` from now
    // on; its brain draws its own random numbers, seeded from this round.
    void giveToComputer(int number, CpuLevel level);
    // The brains of the computer-driven tanks, by player number - 1.
    std::array<std::unique_ptr<CpuPlayer>, 4> computerPlayers;

    // Escape then pauses the round under a small menu instead of leaving it.
    void makePausable();
    // Player `player`'s tank while it is listed (dead or not), else null.
    Player* tankOf(int player) const;
    bool pausable() const { return pauseAllowed; }
    // The pause menu while the round is paused (or resuming), else null.
    std::unique_ptr<MenuScene> pauseMenu;

    // Grace ticks once one tank is left, then the hold of the banner.
    int endCountdown;
    RoundState roundState = RoundState::Playing;
    // Number of the last tank counted alive; -1 for a draw.
    int winner = -1;
    int powerupTimer = 0;
    DropPace dropPace;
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
    explicit GameScene(DropPace pace);
    void chooseSpawnCells();
    // One tick of the round, the pause menu or the round's end.
    void advance();
    // Each brain presses and releases its tank's controls for this tick.
    void letComputersThink();
    void dropPowerup();
    // Updates every object listed at the start of the pass once; returns how
    // many tanks were alive.
    int updateObjects();
    void decideRound(int alive);
    // True when a tank counted alive this tick has since been destroyed.
    bool lastTankDestroyed() const;
    void updateRoundOver();
    void handOver();

    void applyBoardView(sf::RenderTarget& target);
    void drawBanner(sf::RenderTarget& target);
    static void drawBannerLine(sf::RenderTarget& target, const std::vector<BannerWord>& words,
                               sf::Vector2f centre, unsigned characterSize);
    void drawPause(sf::RenderTarget& target);
    // Whether the pause menu holds the round still.
    bool paused() const;
    void pause();
    void resume();

    bool pauseAllowed = false;
    ReportedState reported;
    // Neighbouring objects' sprites of one texture, drawn in one call; kept
    // from frame to frame for its storage.
    SpriteBatch objectBatch;
};
