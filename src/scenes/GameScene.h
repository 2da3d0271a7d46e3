#pragma once

#include "app/Scene.h"
#include "app/SpriteBatch.h"
#include "app/StateReport.h"
#include "game/Board.h"
#include "game/CpuTuning.h"
#include "game/GameObject.h"
#include "game/Replay.h"
#include "game/ReplayFiles.h"
#include "game/RoundSimulation.h"
#include "game/TankInput.h"

#include <SFML/Graphics/Color.hpp>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CpuPlayer;
class MenuScene;
class OnlineGame;
class Player;

// A word of the line the round-over banner may show under the result.
struct BannerWord {
    std::string text;
    sf::Color colour;
};

// Shows and drives one round: turns the players' keys and controllers and
// the computer's choices into each tick's inputs, steps the round with them,
// plays what the round reports, and after the result the end-of-round
// camera and banner and the hand-over to the next round or to the
// match-end action.
class GameScene : public Scene {
public:
    // A round for the players whose flag is set (at least two). With an empty
    // `matchEndAction` the next round for the same players follows directly;
    // otherwise that action runs when the round is over. Powerups drop at
    // `pace`, and so in the rounds that follow directly; the round's random
    // numbers come from `seed`, the next round's from the seed after it.
    GameScene(bool joined1, bool joined2, bool joined3, bool joined4, std::string matchEndAction,
              DropPace pace = {}, RoundSeed seed = RoundSeed::drawn());
    // A round on `maze` with nobody in it, for objects placed by hand.
    GameScene(const WallGrid& maze, std::string matchEndAction);
    // Round `index` of an online game: this machine's players' inputs go to
    // the others, theirs come in, and the round shown is decided only once
    // every machine's inputs up to its end are known.
    GameScene(std::shared_ptr<OnlineGame> online, std::uint32_t index,
              const std::array<int, 4>& wins = {});
    ~GameScene() override;

    void update() override;
    std::string stateName() const override { return "round"; }
    // Draws one frame of the round; works on any render target.
    void draw(sf::RenderTarget& target) override;
    void keyPressed(sf::Keyboard::Key key) override;
    void keyReleased(sf::Keyboard::Key key) override;
    void controllerPressed(int player, PadInput input) override;
    void controllerReleased(int player, PadInput input) override;

private:
    // The round, when this scene plays it alone.
    std::unique_ptr<RoundSimulation> ownRound;

public:
    // The round itself: its own, or the online game's.
    RoundSimulation& sim;
    // Where its random numbers came from.
    RoundSeed seed;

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
    bool pausable() const { return pauseAllowed; }
    // The pause menu while the round is paused (or resuming), else null.
    std::unique_ptr<MenuScene> pauseMenu;

    // Every seat's input for the last tick played.
    SeatInputs lastInputs{};
    // The replay the round is recorded into: its match's, or one of its own
    // (made when it is decided) for Quick Play. Saved as each round is
    // decided.
    std::shared_ptr<ReplayRecording> recording;
    // A new replay of a Quick Play round or of a match, dated now.
    static std::shared_ptr<ReplayRecording> newRecording(bool match);
    // This round as recorded so far.
    ReplayRound recorded;
    // When set, the round is a replay: its inputs come from here, tick by
    // tick, and nothing is recorded.
    const ReplayRound* replaying = nullptr;

    // What player `number`'s keys and controller would hand the next tick.
    TankInput pendingInput(int number) const { return holds[number - 1].peek(); }
    // The last tick whose sounds and shake have been played: a tick played
    // again after a restore has been seen and heard already.
    std::uint32_t shownThrough = 0;
    // Ticks the banner holds still once the round is decided.
    int bannerHold = tuning::bannerHoldTicks;
    // End-of-round animation.
    int curtainGapFast;
    int curtainGapSlow;
    double cameraZoom;
    double bannerOffset;
    std::string matchEndAction;
    // The online game this round is part of, or null.
    std::shared_ptr<OnlineGame> online;

private:
    // Plays `own`, or `shared` when that is set.
    GameScene(std::unique_ptr<RoundSimulation> own, RoundSimulation* shared, RoundSeed seed,
              std::string matchEndAction);
    // One tick of an online round, then the network.
    void advanceOnline();
    // Whether the round's result stands: online, once every machine has it.
    bool decided() const;
    void drawNotice(sf::RenderTarget& target);
    bool onlineDecided = false;
    // Who left an online game, shown for a while.
    std::string notice;
    int noticeTicks = 0;

    // One tick of the round, the pause menu or the round's end.
    void advance();
    // This tick's input for every seat: the computer's choice for the tanks
    // it drives, what the players' keys and controllers did for the rest.
    SeatInputs gatherInputs();
    // Plays the last step's sounds and shake unless its tick has been shown.
    void showEvents();
    // Adds the decided round to its replay and saves that.
    void finishRecording();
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
    // Each seat's keys as bound when the round began, and what its keys and
    // controller hold.
    std::array<KeyLayout, 4> seatKeys{};
    std::array<ControlHolds, 4> holds{};
    ReportedState reported;
    // Neighbouring objects' sprites of one texture, drawn in one call; kept
    // from frame to frame for its storage.
    SpriteBatch objectBatch;
};
