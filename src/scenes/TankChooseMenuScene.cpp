#include "scenes/TankChooseMenuScene.h"

#include "app/AppState.h"
#include "app/Colours.h"
#include "app/KeyNames.h"
#include "app/Random.h"
#include "app/Settings.h"
#include "app/Sound.h"
#include "assets/Resources.h"
#include "scenes/MatchOverScene.h"
#include "scenes/Transition.h"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

const int playerCount = 4;
// The digit keys of the main row give an empty slot to the computer.
const sf::Keyboard::Key computerKeys[playerCount] = {sf::Keyboard::Num1, sf::Keyboard::Num2,
                                                     sf::Keyboard::Num3, sf::Keyboard::Num4};
const char* const keyPictures[playerCount] = {"key/wasd", "key/arrows",
                                              "key/who-tf-came-up-with-this-one", "key/numpad"};
// Keys bound otherwise than the pictures show are named instead, laid out
// like the keys: forward above, turn left, back and turn right below it,
// fire underneath (sizes and places in the tanks' view).
const unsigned boundKeysSize = 15;
const float boundKeysLineStep = 19.0f;
const float boundKeysTop = -122.0f;
const sf::Color boundKeysColour(30, 30, 30);

sf::Keyboard::Key boundFireKey(int number) {
    return app.bindings.keys[number - 1][static_cast<int>(TankControl::Fire)];
}

// Preview tanks: where they stand and how they turn (tank 3 the other way).
const double previewX = 0;
const double previewY = 10;
const double previewTurn = 0.2;
const double previewTurnDirection[playerCount] = {1, 1, -1, 1};
const sf::Color unjoinedTank(80, 80, 80);

// Starting: the bar fills one tick at a time and drains by a factor.
const int playersToStart = 2;
const int fullCountdown = 90;
// Between the rounds of a match the players are still joined, so the bar
// runs at once; it takes longer, to leave time to read the scores and to
// leave or join.
const int betweenRoundsCountdown = 180;
// Players still firing as their round ends must not leave the match by it:
// the fire keys start to join and leave only once this screen is in view.
const int betweenRoundsJoinGuard = 60;
const double drainFactor = 0.6;
const int roundSwitchTick = 15;
const int handOverTick = 60;
const double gameSlideTicks = 60.0;
// The round's view starts one 1280-pixel screen to the left of its place,
// so the round comes in from the right.
const double gameSlideFrom = -1280;

// Slide and darkening, per tick.
const double leavingSlideRate = 0.2;
const double slideDecay = 0.8;
const double fadeStep = 0.05;
const double darkening = 25;

// Bottom bar.
const float barHeightShare = 0.0625f;
const float barMargin = 8.0f;
const float barWidthTrim = 18.0f;
const float barOutline = 8.0f;
const sf::Color barFill(107, 107, 107);
const sf::Color barOutlineColour(80, 80, 80);
const sf::Color countdownFill(242, 75, 75);
const sf::Color countdownOutline(178, 53, 53);

// Texts.
const unsigned statusSize = 24;
const float statusOutline = 2.5f;
const float statusLineShare = 0.03125f;
const unsigned headingSize = 48;
const float headingTop = 50.0f;
const float textRaise = 1.5f;

// Tanks: the window width is divided by these to place them. The view of
// the first tank is moved by W / -3.25 (so that tank stands about an eighth
// of the width from the left edge); each further view is moved by -W / 8
// before zooming, which puts the tanks a quarter of the window apart.
const float firstTankDivisor = -3.25f;
const float tankSpacingDivisor = 8.0f;
const float tankZoom = 0.5f;
const sf::Vector2f keyPictureOrigin(250, 250);
const float keyPictureScale = 0.3f;
const sf::Vector2f keyPicturePosition(0, -90);

// A match's join screen: the title, and under each tank a row of pips, one
// per round win the match needs, filled for the wins so far.
const char* const matchTitle = "Match";
const float underTankDrop = 40.0f; // below the tank's centre, in the tanks' view
const float pipRadius = 7.0f;
const float pipSpacing = 20.0f;
const float pipOutline = 2.0f;
// A computer's slot: "CPU" under its tank, below the pips.
const char* const computerLabel = "CPU";
const unsigned computerLabelSize = 26;
const float computerLabelDrop = 36.0f;
// How to join, under the title.
// Grows with the window (by uiScale), as the rest of the screen does.
const unsigned hintSize = 22;
const float hintTop = 100.0f;
const sf::Color hintColour(60, 60, 60);
// Under each tank, below the pips, the picture of a controller when that
// player's controller is connected.
const char* const gamepadPicture = "key/gamepad";
const sf::Vector2f gamepadOrigin(200, 130);
const float gamepadScale = 0.28f;
const sf::Vector2f gamepadDrop(0, 85);

void drawWinPips(sf::RenderTarget& target, sf::Vector2f top, int wins, int needed,
                 sf::Color colour) {
    sf::CircleShape pip(pipRadius);
    pip.setOrigin(pipRadius, 0);
    pip.setOutlineThickness(pipOutline);
    pip.setOutlineColor(colour);
    const float left = top.x - pipSpacing * static_cast<float>(needed - 1) / 2;
    for (int i = 0; i < needed; ++i) {
        pip.setFillColor(i < wins ? colour : sf::Color::Transparent);
        pip.setPosition(left + pipSpacing * static_cast<float>(i), top.y);
        target.draw(pip);
    }
}

// A step computed in double and kept in single precision.
float step(double value) {
    return static_cast<float>(value);
}

sf::Text centredText(const std::string& string, unsigned size, sf::Color colour) {
    sf::Text text(string, Resources::getFont("clean"), size);
    text.setFillColor(colour);
    const sf::FloatRect bounds = text.getLocalBounds();
    text.setOrigin(bounds.width / 2, textRaise * bounds.height);
    return text;
}

} // namespace

double easeInOutExpo(double from, double to, double t) {
    const double middle = (from + to) / 2;
    if (t < 0.5) {
        return from + (middle - from) * std::pow(2.0f, static_cast<float>((2 * t - 1) * 10));
    }
    return middle + (to - middle) * (1 - std::pow(2.0f, static_cast<float>(-20 * (t - 0.5))));
}

TankChooseMenuScene::TankChooseMenuScene(std::string matchEndAction, std::string modeTitle,
                                         float slideStart)
    : matchEndAction(std::move(matchEndAction)), modeTitle(std::move(modeTitle)), slide(slideStart),
      fade(1 - slideStart) {
    countdownLength = fullCountdown;
    for (int i = 0; i < playerCount; ++i) {
        Player& tank = displayTanks[i];
        tank.number = i + 1;
        tank.x = previewX;
        tank.y = previewY;
        tank.angle = nextPresentationRandom() % 360;
    }
    escapeAction = "null";
}

TankChooseMenuScene::TankChooseMenuScene(std::shared_ptr<Match> match, float slideStart)
    : TankChooseMenuScene("", matchTitle, slideStart) {
    this->match = std::move(match);
    for (int i = 0; i < playerCount; ++i) {
        computer[i] = this->match->computer[i];
        joined[i] = this->match->joined[i] && !computer[i];
    }
    const auto& played = this->match->played;
    if (std::find(played.begin(), played.end(), true) != played.end()) {
        countdownLength = betweenRoundsCountdown;
        joinGuard = betweenRoundsJoinGuard;
    }
}

TankChooseMenuScene::~TankChooseMenuScene() = default;

std::unique_ptr<GameScene> TankChooseMenuScene::makeRound() {
    std::array<bool, playerCount> seats{};
    for (int i = 0; i < playerCount; ++i) {
        seats[i] = joined[i] || computer[i];
    }
    // A match's rounds follow from its seed; Quick Play draws a new one.
    const RoundSeed seed = match ? match->nextRound : RoundSeed::drawn();
    auto round = std::make_unique<GameScene>(seats[0], seats[1], seats[2], seats[3], matchEndAction,
                                             DropPace{}, seed);
    for (int i = 0; i < playerCount; ++i) {
        if (computer[i]) {
            round->giveToComputer(i + 1, static_cast<CpuLevel>(app.cpuLevel));
        }
    }
    if (!match) {
        return round;
    }
    // The round only reports its result; the match counts it and decides
    // what follows: the next round's join screen, or the match's end.
    match->joined = seats;
    match->computer = computer;
    match->nextRound = seed.next();
    round->sim.wins = match->wins;
    if (!match->recording) {
        match->recording = GameScene::newRecording(true);
    }
    round->recording = match->recording;
    const std::shared_ptr<Match> counted = match;
    round->onDecided = [counted](int winner) { counted->record(winner); };
    round->bannerLine = [counted] { return scoreWords(*counted); };
    round->makeSuccessor = [counted]() -> std::unique_ptr<Scene> {
        if (counted->over()) {
            return std::make_unique<Transition>(std::make_unique<MatchOverScene>(counted));
        }
        return std::make_unique<Transition>(std::make_unique<TankChooseMenuScene>(counted, 0));
    };
    round->makePausable();
    return round;
}

void TankChooseMenuScene::update() {
    for (int i = 0; i < playerCount; ++i) {
        displayTanks[i].angle += previewTurn * previewTurnDirection[i];
    }
    if (joinGuard > 0) {
        --joinGuard;
    }

    // startTicks stays 0 until a round has been created: a round that the
    // hosted menu's hand-over has superseded is not made again.
    if (!startingGame.holds() && startTicks == 0 && !howToPlay) {
        if (seatsTaken() >= playersToStart) {
            if (countdown < countdownLength) {
                ++countdown;
            } else {
                startingGame.hold(makeRound());
            }
        } else {
            countdown = static_cast<int>(countdown * drainFactor);
        }
    }

    if (leaving) {
        slide = step(slide + (1 - slide) * leavingSlideRate);
        if (fade >= fadeStep) {
            fade = step(fade - fadeStep);
        }
    } else {
        slide = step(slide * slideDecay);
        if (fade <= 1 - fadeStep) {
            fade = step(fade + fadeStep);
        }
    }

    if (hostedMenu) {
        const bool gamePending = startingGame.installed();
        hostedMenu->update();
        // A new selection handed over by the menu has replaced the round
        // handed over earlier in this pass.
        if (gamePending && hostedMenu->pendingScene.installed()) {
            startingGame.reset();
        }
        // The menu's "Quick Play" handed a new selection over, but a later
        // request in the same pass (the transition that reveals this scene,
        // or this scene's own round) replaced it: the menu has nothing left
        // to show, so this scene goes on without it.
        if (hostedMenu->pendingScene.lost()) {
            hostedMenu.reset();
            leaving = false;
        }
    }

    if (startingGame.holds()) {
        if (GameScene* game = startingGame.get()) {
            game->update();
        }
        ++startTicks;
        if (startTicks == roundSwitchTick) {
            playSound("menu/round_switch");
        }
        if (startTicks == handOverTick) {
            startingGame.handOver();
        }
    }
    reported.set(joinState());
}

std::string TankChooseMenuScene::joinState() const {
    if (hostedMenu) {
        return "join under menu";
    }
    if (howToPlay) {
        return "join under how to play";
    }
    if (startingGame.holds() || startTicks > 0) {
        return "join starting";
    }
    // Fire keys are ignored for a moment after a match round.
    if (joinGuard > 0) {
        return "join guarded";
    }
    return "join open, " + std::to_string(seatsTaken()) + " seats";
}

void TankChooseMenuScene::drawBoundKeys(sf::RenderTarget& target, const PlayerKeys& keys) {
    const auto name = [&keys](TankControl control) {
        return keyLabel(keys[static_cast<int>(control)]);
    };
    const std::string lines[] = {
        name(TankControl::Forward),
        name(TankControl::Left) + "  " + name(TankControl::Back) + "  " + name(TankControl::Right),
        "Fire: " + name(TankControl::Fire),
    };
    float y = boundKeysTop;
    for (const std::string& line : lines) {
        sf::Text text = centredText(line, boundKeysSize, boundKeysColour);
        text.setPosition(static_cast<float>(previewX), y);
        target.draw(text);
        y += boundKeysLineStep;
    }
}

void TankChooseMenuScene::draw(sf::RenderTarget& target) {
    const sf::Vector2f size(target.getSize());
    const float W = size.x;
    const float H = size.y;

    for (int i = 0; i < playerCount; ++i) {
        displayTanks[i].colour = joined[i] || computer[i] ? playerColour(i + 1) : unjoinedTank;
    }

    const double progress = startTicks / gameSlideTicks;
    sf::View view = target.getView();
    view.move(static_cast<float>(easeInOutExpo(0, W, progress)), 0);

    // Darkens the background drawn before this scene.
    target.setView(target.getDefaultView());
    sf::RectangleShape shade(size);
    const auto shadeGrey = static_cast<sf::Uint8>(255 - fade * darkening);
    shade.setFillColor(sf::Color(shadeGrey, shadeGrey, shadeGrey));
    target.draw(shade, sf::BlendMultiply);

    target.setView(view);
    const float barHeight = H * barHeightShare;
    sf::RectangleShape bar(sf::Vector2f(W - barWidthTrim, barHeight));
    bar.setPosition(barMargin, H * slide + H - barHeight - barMargin);
    bar.setFillColor(barFill);
    bar.setOutlineThickness(barOutline);
    bar.setOutlineColor(barOutlineColour);
    target.draw(bar);
    if (countdown > 0) {
        bar.setSize(sf::Vector2f((W - barWidthTrim) * countdown / countdownLength, barHeight));
        bar.setFillColor(countdownFill);
        bar.setOutlineColor(countdownOutline);
        target.draw(bar);
    }

    sf::Text status = centredText(countdown == 0 ? "Waiting for Players..." : "Game is Starting...",
                                  statusSize, sf::Color::White);
    // White reads on the grey bar but hardly on its red fill: an outline.
    status.setOutlineColor(sf::Color::Black);
    status.setOutlineThickness(statusOutline);
    status.setPosition(W / 2, H - H * statusLineShare + H * slide);
    target.draw(status);

    sf::Text heading = centredText(modeTitle, headingSize, sf::Color::Black);
    heading.setPosition(W / 2, H * slide + headingTop);
    target.draw(heading);
    sf::Text hint = centredText(std::string("Fire: join or leave      1-4: computer player (") +
                                    cpuLevelNames[app.cpuLevel] + ")      " +
                                    keyName(HowToPlayScene::pageKey) + ": how to play",
                                static_cast<unsigned>(hintSize * app.uiScale + 0.5f), hintColour);
    hint.setPosition(W / 2, H * slide + hintTop);
    target.draw(hint);

    // Where the line under each tank starts, in window pixels.
    std::array<sf::Vector2f, playerCount> underTank;
    view.move(W / firstTankDivisor, -H / 2 - H * slide);
    view.zoom(tankZoom);
    sf::Sprite picture;
    picture.setOrigin(keyPictureOrigin);
    picture.setScale(keyPictureScale, keyPictureScale);
    picture.setPosition(keyPicturePosition);
    for (int i = 0; i < playerCount; ++i) {
        if (i > 0) {
            view.zoom(1 / tankZoom);
            view.move(-W / tankSpacingDivisor, 0);
            view.zoom(tankZoom);
        }
        target.setView(view);
        displayTanks[i].draw(target);
        const PlayerKeys& keys = app.bindings.keys[i];
        if (keys == defaultKeys(i + 1, KeyPreset::Wasd)) {
            picture.setTexture(Resources::getTexture(keyPictures[i]));
            target.draw(picture);
        } else {
            drawBoundKeys(target, keys);
        }
        underTank[i] = sf::Vector2f(target.mapCoordsToPixel(
            {static_cast<float>(previewX), static_cast<float>(previewY) + underTankDrop}, view));
    }
    target.setView(target.getDefaultView());
    sf::Sprite pad(Resources::getTexture(gamepadPicture));
    pad.setOrigin(gamepadOrigin);
    pad.setScale(gamepadScale, gamepadScale);
    for (int i = 0; i < playerCount; ++i) {
        if (match) {
            drawWinPips(target, underTank[i], match->wins[i], match->target,
                        joined[i] || computer[i] ? playerColour(i + 1) : unjoinedTank);
        }
        if (computer[i]) {
            sf::Text label = centredText(computerLabel, computerLabelSize, playerColour(i + 1));
            label.setPosition(underTank[i] + sf::Vector2f(0, computerLabelDrop));
            target.draw(label);
        }
        // The player's controller, when one is plugged in for them.
        if (app.controllers && app.controllers->isConnected(static_cast<unsigned>(i))) {
            pad.setPosition(underTank[i] + gamepadDrop);
            target.draw(pad);
        }
    }

    if (howToPlay) {
        howToPlay->draw(target);
    }
    if (hostedMenu) {
        target.setView(target.getDefaultView());
        hostedMenu->draw(target);
    }
    if (GameScene* game = startingGame.get()) {
        sf::View gameView = target.getDefaultView();
        gameView.move(static_cast<float>(easeInOutExpo(gameSlideFrom, 0, progress)), 0);
        target.setView(gameView);
        game->draw(target);
    }
}

void TankChooseMenuScene::keyPressed(sf::Keyboard::Key key) {
    if (hostedMenu) {
        hostedMenu->keyPressed(key);
        return;
    }
    if (howToPlay) {
        howToPlay->keyPressed(key);
        if (howToPlay->closed) {
            howToPlay.reset();
        }
        return;
    }
    if (key == HowToPlayScene::pageKey && !startingGame.holds()) {
        howToPlay = std::make_unique<HowToPlayScene>(false);
        playSound("menu/activate");
        return;
    }
    if (startingGame.holds()) {
        if (GameScene* game = startingGame.get()) {
            game->keyPressed(key);
        }
        return;
    }
    for (int i = 0; i < playerCount; ++i) {
        if (key == boundFireKey(i + 1)) {
            toggleJoined(i + 1);
        }
        if (key == computerKeys[i]) {
            toggleComputer(i + 1);
        }
    }
    if (key == sf::Keyboard::Escape) {
        openHostedMenu();
    }
}

// Controller N joins or leaves player N with its fire button; its back
// buttons bring up the menu, as Escape does.
void TankChooseMenuScene::controllerPressed(int player, PadInput input) {
    if (hostedMenu) {
        hostedMenu->controllerPressed(player, input);
        return;
    }
    if (howToPlay) {
        howToPlay->controllerPressed(player, input);
        if (howToPlay->closed) {
            howToPlay.reset();
        }
        return;
    }
    if (startingGame.holds()) {
        if (GameScene* game = startingGame.get()) {
            game->controllerPressed(player, input);
        }
        return;
    }
    if (input == PadInput::Fire) {
        toggleJoined(player);
    } else if (input == PadInput::Back) {
        openHostedMenu();
    } else if (input == PadInput::AddCpu) {
        // The first empty slot goes to the computer.
        for (int i = 0; i < playerCount; ++i) {
            if (!joined[i] && !computer[i]) {
                toggleComputer(i + 1);
                break;
            }
        }
    } else if (input == PadInput::RemoveCpu) {
        // The last computer's slot is emptied.
        for (int i = playerCount - 1; i >= 0; --i) {
            if (computer[i]) {
                toggleComputer(i + 1);
                break;
            }
        }
    }
}

void TankChooseMenuScene::controllerReleased(int player, PadInput input) {
    if (hostedMenu) {
        hostedMenu->controllerReleased(player, input);
    } else if (GameScene* game = startingGame.get()) {
        game->controllerReleased(player, input);
    }
}

void TankChooseMenuScene::toggleJoined(int player) {
    if (joinGuard > 0) {
        return;
    }
    bool& in = joined[player - 1];
    in = !in;
    computer[player - 1] = false;
    playSound(in ? "menu/activate" : "menu/deactivate");
}

void TankChooseMenuScene::toggleComputer(int player) {
    if (joinGuard > 0 || joined[player - 1]) {
        return;
    }
    bool& in = computer[player - 1];
    in = !in;
    playSound(in ? "menu/activate" : "menu/deactivate");
}

int TankChooseMenuScene::seatsTaken() const {
    int seats = 0;
    for (int i = 0; i < playerCount; ++i) {
        seats += joined[i] || computer[i] ? 1 : 0;
    }
    return seats;
}

void TankChooseMenuScene::openHostedMenu() {
    leaving = true;
    hostedMenu = std::make_unique<MenuScene>();
}

void TankChooseMenuScene::keyReleased(sf::Keyboard::Key key) {
    if (hostedMenu) {
        hostedMenu->keyReleased(key);
    } else if (GameScene* game = startingGame.get()) {
        game->keyReleased(key);
    }
}
