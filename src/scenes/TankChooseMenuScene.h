#pragma once

#include "app/HeldUntilHandOver.h"
#include "app/Scene.h"
#include "app/StateReport.h"
#include "game/Match.h"
#include "game/Player.h"
#include "scenes/GameScene.h"
#include "scenes/HowToPlayScene.h"
#include "scenes/MenuScene.h"

#include <array>
#include <memory>
#include <string>

// The screen on which players join: four turning preview tanks, each joined
// or left with its fire key. With two or more joined a bar fills; when it is
// full the round is created and slid in from the right, then handed over.
// Escape brings the main menu up over the scene.
class TankChooseMenuScene : public Scene {
public:
    // `matchEndAction` goes on to the round; `slideStart` is the starting
    // offset in window heights (1 rises from below, 0 starts in place).
    TankChooseMenuScene(std::string matchEndAction, std::string modeTitle, float slideStart);
    // The join screen between the rounds of `match`: titled "Match", its
    // players still joined (so the countdown starts by itself), their wins
    // shown under the tanks.
    TankChooseMenuScene(std::shared_ptr<Match> match, float slideStart);
    ~TankChooseMenuScene() override;

    void draw(sf::RenderTarget& target) override;
    void update() override;
    std::string stateName() const override { return "join"; }
    void keyPressed(sf::Keyboard::Key key) override;
    void keyReleased(sf::Keyboard::Key key) override;
    void controllerPressed(int player, PadInput input) override;
    void controllerReleased(int player, PadInput input) override;

    // Players 1 to 4 at indices 0 to 3: joined by a person...
    std::array<bool, 4> joined{};
    // ...or given to the computer (never both).
    std::array<bool, 4> computer{};
    // Previews only: never updated and never sent keys.
    std::array<Player, 4> displayTanks;
    // Start countdown in ticks, 0 to the full bar.
    int countdown = 0;
    // Ticks of a full bar.
    int countdownLength = 0;
    // Ticks until the fire keys join and leave.
    int joinGuard = 0;
    std::string matchEndAction;
    std::string modeTitle;
    // Vertical offset in window heights.
    float slide;
    // Darkening of the background, 0 to 1.
    float fade;
    bool leaving = false;
    std::unique_ptr<MenuScene> hostedMenu;
    // The page on how to play, over this screen while it is open; the
    // countdown waits meanwhile.
    std::unique_ptr<HowToPlayScene> howToPlay;
    // The match this screen belongs to, or null for Quick Play.
    std::shared_ptr<Match> match;
    // The round sliding in, handed to the main loop once it is in place.
    HeldUntilHandOver<GameScene> startingGame;
    int startTicks = 0;

private:
    // The round for the players joined now (and, in a match, its ties to it).
    std::unique_ptr<GameScene> makeRound();
    // Player `player` (1..4) joins, or leaves; a person joining takes the
    // slot over from the computer.
    void toggleJoined(int player);
    // An empty slot goes to the computer, or a computer's slot is emptied.
    void toggleComputer(int player);
    // Tanks in the next round, people's and the computer's.
    int seatsTaken() const;
    // Escape: the main menu over this screen.
    void openHostedMenu();
    // Whether fire keys join now, and how many seats are taken.
    std::string joinState() const;
    ReportedState reported;
    // A player's keys by name, where the picture of the shipped keys goes.
    static void drawBoundKeys(sf::RenderTarget& target, const PlayerKeys& keys);
};

// Exponential ease-in-out from `from` to `to` over t in [0, 1]; it stops just
// short of both ends.
double easeInOutExpo(double from, double to, double t);
