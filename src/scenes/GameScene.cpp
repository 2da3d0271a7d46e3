#include "scenes/GameScene.h"

#include "app/Actions.h"
#include "app/AppState.h"
#include "app/Colours.h"
#include "app/Random.h"
#include "app/Sound.h"
#include "assets/Resources.h"
#include "game/CpuPlayer.h"
#include "game/Maze.h"
#include "game/Player.h"
#include "game/PowerupEntity.h"
#include "scenes/BoardFit.h"
#include "scenes/MenuScene.h"
#include "scenes/PowerupBadge.h"
#include "scenes/Transition.h"
#include "scenes/WallLayers.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <algorithm>
#include <cstdlib>
#include <cstring>

using tuning::boardCells;
using tuning::cellSize;

namespace {

constexpr float boardCentre = tuning::boardSize / 2.0f;
// The board's drop shadow reaches this far past its top-left corner.
constexpr float shadowOffset = -50.0f;
// The end-of-round camera: the share of cameraZoom whose square is how far
// the view still is from the followed tank (1 while playing, 0 at the end),
// and the sums from which the zoom divisor is taken: 3 - cameraZoom when
// following the winner (1x while playing, up to 3x), half of
// 4 - cameraZoom over the board centre after a draw (up to 2x).
constexpr double cameraGlideShare = 0.5;
constexpr double winnerZoomSum = 3.0;
constexpr double drawZoomSum = 4.0;
constexpr double drawZoomShare = 0.5;
// The result text hangs from the middle of the band, centred on its width.
constexpr float bannerTextAnchor = 0.5f;
const sf::Color boardColour(229, 229, 229, 255);
constexpr float boardOutline = 4.0f;
const sf::Color wallSidesTint(255, 255, 255, 120);
const sf::Color bannerOverlay(30, 30, 30);
// The banner's line of scores, under the result.
constexpr unsigned bannerLineSize = 32;
const sf::Color bannerLineSeparator(200, 200, 200);
const char* const bannerLineGap = "  \u00b7  ";
// The pause menu: a submenu-style panel over the darkened round.
const char* const pauseMenuId = "pause";
constexpr int pauseMenuDepth = 1;
constexpr float pauseMenuGone = 0.99f;
const sf::Color pauseShade(0, 0, 0, 140);

} // namespace

GameScene::GameScene(bool joined1, bool joined2, bool joined3, bool joined4,
                     std::string matchEndAction, DropPace pace)
    : GameScene(pace) {
    // The constructor delegated to has drawn the powerup timer; the maze,
    // the spawn cells and the tanks' headings follow in this order.
    joined = {joined1, joined2, joined3, joined4};
    this->matchEndAction = std::move(matchEndAction);
    walls = generateMaze();
    chooseSpawnCells();
    for (int number = 1; number <= 4; ++number) {
        if (joined[number - 1]) {
            auto tank = std::make_unique<Player>(spawnCells[number - 1], number);
            tank->scene = this;
            objects.push_back(std::move(tank));
        }
    }
}

GameScene::GameScene(DropPace pace)
    : endCountdown(tuning::graceTicks),
      powerupTimer(nextRandom() % pace.firstRange + pace.firstBase), dropPace(pace),
      curtainGapFast(tuning::curtainGapFastStart), curtainGapSlow(tuning::curtainGapSlowStart),
      cameraZoom(tuning::cameraZoomStart), bannerOffset(tuning::bannerOffsetStart) {
    escapeAction = "menu";
}

GameScene::~GameScene() = default;

void GameScene::addObject(std::unique_ptr<GameObject> object) {
    object->scene = this;
    objects.push_front(std::move(object));
}

void GameScene::flagDead(const GameObject* object) {
    flagListed(objects, object);
}

void GameScene::playSound(const std::string& name) {
    ::playSoundOncePerTick(name);
}

void GameScene::startShake(float magnitude, float frames) {
    ::startShake(magnitude, frames);
}

void GameScene::chooseSpawnCells() {
    for (int i = 0; i < 4; ++i) {
        while (true) {
            const int x = nextRandom() % boardCells;
            const int y = nextRandom() % boardCells;
            bool farEnough = true;
            for (int j = 0; j < i; ++j) {
                const int dx = x - spawnCells[j].x;
                const int dy = y - spawnCells[j].y;
                if (dx * dx + dy * dy < tuning::spawnMinDistanceSquared) {
                    farEnough = false;
                }
            }
            if (farEnough) {
                spawnCells[i] = {x, y};
                break;
            }
        }
    }
}

void GameScene::giveToComputer(int number, CpuLevel level) {
    computerPlayers[number - 1] =
        std::make_unique<CpuPlayer>(level, cpuSeed(walls, spawnCells, number));
    if (Player* tank = tankOf(number)) {
        tank->computerDriven = true;
    }
}

void GameScene::letComputersThink() {
    for (int number = 1; number <= 4; ++number) {
        if (!computerPlayers[number - 1]) {
            continue;
        }
        if (Player* tank = tankOf(number)) {
            computerPlayers[number - 1]->think(*this, *tank);
        }
    }
}

void GameScene::makePausable() {
    pauseAllowed = true;
    // Escape is the round's own: it pauses.
    escapeAction = "null";
}

bool GameScene::paused() const {
    return pauseMenu && !pauseMenu->closing;
}

void GameScene::update() {
    advance();
    if (paused()) {
        reported.set("round paused");
    } else if (roundState == RoundState::RoundOver) {
        reported.set(winner < 0 ? "round over, a draw"
                                : "round over, won by " + std::to_string(winner));
    } else {
        reported.set("round playing");
    }
}

void GameScene::advance() {
    if (pauseMenu) {
        pauseMenu->update();
        // Resumed: the round runs again while the menu slides away.
        if (pauseMenu->closing && pauseMenu->panelSlide > pauseMenuGone) {
            pauseMenu.reset();
        }
        if (paused()) {
            return;
        }
    }
    if (roundState == RoundState::RoundOver) {
        updateRoundOver();
        return;
    }
    letComputersThink();
    if (--powerupTimer <= 0) {
        powerupTimer = nextRandom() % dropPace.laterRange + dropPace.laterBase;
        dropPowerup();
    }
    decideRound(updateObjects());
}

void GameScene::dropPowerup() {
    const int type = nextRandom() % tuning::powerupTypes;
    const int cellY = nextRandom() % boardCells;
    const int cellX = nextRandom() % boardCells;
    auto powerup = std::make_unique<PowerupEntity>(type, cellX, cellY);
    powerup->scene = this;
    objects.push_back(std::move(powerup));
    ::playSound("powerup-land!");
}

int GameScene::updateObjects() {
    int alive = 0;
    // Objects only ever enter at the front during the pass, so stepping past
    // whatever an update added in front keeps the walk on the listed objects.
    std::size_t index = 0;
    for (std::size_t left = objects.size(); left > 0; --left) {
        GameObject* object = objects[index].get();
        if (object->dead) {
            objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        const std::size_t before = objects.size();
        object->update();
        index += objects.size() - before + 1;
        if (object->kind == ObjectKind::Player) {
            ++alive;
            winner = static_cast<Player*>(object)->number;
        }
    }
    return alive;
}

void GameScene::decideRound(int alive) {
    if (alive >= 2) {
        return;
    }
    if (alive == 1) {
        if (--endCountdown > 0) {
            return;
        }
    }
    // Tanks count as the tick began, so the last one may have been destroyed
    // later in the very tick its grace ran out: a wreck wins nothing.
    if (alive == 1 && lastTankDestroyed()) {
        alive = 0;
    }
    if (alive == 1) {
        ::playSound("round-end");
    } else {
        winner = -1;
        ::playSound("round-end-d");
    }
    roundState = RoundState::RoundOver;
    endCountdown = tuning::bannerHoldTicks;
    if (onDecided) {
        onDecided(winner);
    }
}

bool GameScene::lastTankDestroyed() const {
    return std::any_of(objects.begin(), objects.end(), [](const auto& object) {
        return object->kind == ObjectKind::Player && object->dead;
    });
}

void GameScene::updateRoundOver() {
    curtainGapFast = static_cast<int>(curtainGapFast * tuning::curtainGapFastFactor);
    cameraZoom *= tuning::cameraZoomFactor;
    bannerOffset *= tuning::bannerOffsetFactor;
    if (endCountdown > 0) {
        --endCountdown;
    } else {
        curtainGapSlow = static_cast<int>(curtainGapSlow * tuning::curtainGapSlowFactor);
    }
    if (curtainGapSlow <= tuning::handOverGap) {
        handOver();
    }
}

void GameScene::handOver() {
    // Repeated every tick until this scene is replaced; each request
    // supersedes (and so destroys) the previous one.
    if (makeSuccessor) {
        changeScene(makeSuccessor());
    } else if (matchEndAction.empty()) {
        changeScene(std::make_unique<Transition>(std::make_unique<GameScene>(
            joined[0], joined[1], joined[2], joined[3], matchEndAction, dropPace)));
    } else {
        runAction(matchEndAction, nullptr);
    }
}

void GameScene::keyPressed(sf::Keyboard::Key key) {
    if (paused()) {
        if (key == sf::Keyboard::Escape) {
            resume();
        } else {
            pauseMenu->keyPressed(key);
        }
        return;
    }
    if (pauseAllowed && key == sf::Keyboard::Escape) {
        pause();
        return;
    }
    for (auto& object : objects) {
        object->keyPressed(key);
    }
}

// Controller N drives player N's tank alongside that player's keys.
void GameScene::controllerPressed(int player, PadInput input) {
    if (paused()) {
        if (input == PadInput::Back) {
            resume();
        } else {
            pauseMenu->controllerPressed(player, input);
        }
        return;
    }
    if (pauseAllowed && input == PadInput::Back) {
        pause();
        return;
    }
    const std::optional<TankControl> control = tankControlFor(input);
    if (Player* tank = tankOf(player); tank && control && !tank->computerDriven) {
        tank->controlPressed(*control, InputSource::Gamepad);
    }
}

void GameScene::controllerReleased(int player, PadInput input) {
    if (paused()) {
        pauseMenu->controllerReleased(player, input);
    }
    const std::optional<TankControl> control = tankControlFor(input);
    if (Player* tank = tankOf(player); tank && control && !tank->computerDriven) {
        tank->controlReleased(*control, InputSource::Gamepad);
    }
}

Player* GameScene::tankOf(int player) const {
    for (const auto& object : objects) {
        if (auto* tank = dynamic_cast<Player*>(object.get()); tank && tank->number == player) {
            return tank;
        }
    }
    return nullptr;
}

void GameScene::pause() {
    pauseMenu = std::make_unique<MenuScene>(pauseMenuId, pauseMenuDepth);
    pauseMenu->compact = true;
    ::playSound("menu/activate");
}

void GameScene::resume() {
    pauseMenu->close();
    ::playSound("menu/deactivate");
}

void GameScene::keyReleased(sf::Keyboard::Key key) {
    // Releases reach the tanks even while paused, so that no key stays held
    // that was let go under the menu.
    if (paused()) {
        pauseMenu->keyReleased(key);
    }
    for (auto& object : objects) {
        object->keyReleased(key);
    }
}

void GameScene::applyBoardView(sf::RenderTarget& target) {
    const sf::Vector2u size = target.getSize();
    sf::View view = target.getView();
    view.move(boardCentre - size.x / 2.0f, boardCentre - size.y / 2.0f);

    const Player* followed = nullptr;
    for (const auto& object : objects) {
        // A wreck left listed by the tick that ended the round is not followed.
        if (object->kind == ObjectKind::Player && !object->dead) {
            followed = static_cast<const Player*>(object.get());
        }
    }
    double divisor;
    if (followed != nullptr) {
        // Glides toward the last tank as the camera zooms in.
        float t = static_cast<float>(cameraZoom * cameraGlideShare);
        t *= t;
        const int px = static_cast<int>(followed->x);
        const int py = static_cast<int>(followed->y);
        view.move((px - boardCentre) * (1 - t), (py - boardCentre) * (1 - t));
        divisor = winnerZoomSum - cameraZoom;
    } else {
        divisor = (drawZoomSum - cameraZoom) * drawZoomShare;
    }
    // Fill screen enlarges the whole round, the end-of-round zoom included.
    view.zoom(static_cast<float>(1 / divisor) / BoardFit(size, app.fillBoard).scale());
    target.setView(view);
}

void GameScene::draw(sf::RenderTarget& target) {
    applyBoardView(target);
    WallLayers& layers = wallLayers();
    layers.show(walls);

    sf::Sprite shadow(Resources::getTexture("board/shadow"));
    shadow.setPosition(shadowOffset, shadowOffset);
    target.draw(shadow);

    sf::RectangleShape board(
        {static_cast<float>(tuning::boardSize), static_cast<float>(tuning::boardSize)});
    board.setFillColor(boardColour);
    board.setOutlineColor(sf::Color::Black);
    board.setOutlineThickness(boardOutline);
    target.draw(board);

    sf::Sprite sides(layers.sides());
    sides.setColor(wallSidesTint);
    target.draw(sides);

    for (auto& object : objects) {
        // Nor drawn under the banner, as after any other draw.
        if (roundState == RoundState::RoundOver && object->kind == ObjectKind::Player &&
            object->dead) {
            continue;
        }
        object->drawBatched(target, objectBatch);
    }
    objectBatch.flush(target);

    // Wall tops cover whatever passes under their edges.
    target.draw(sf::Sprite(layers.tops()));
    drawPowerupBadges(target, objects);

    if (roundState == RoundState::RoundOver) {
        drawBanner(target);
    }
    if (pauseMenu) {
        drawPause(target);
    }
}

void GameScene::drawBannerLine(sf::RenderTarget& target, const std::vector<BannerWord>& words,
                               sf::Vector2f centre, unsigned characterSize) {
    const sf::Font& font = Resources::getFont("clean");
    std::vector<sf::Text> pieces;
    for (const BannerWord& word : words) {
        if (!pieces.empty()) {
            pieces.emplace_back(
                sf::String::fromUtf8(bannerLineGap, bannerLineGap + std::strlen(bannerLineGap)),
                font, characterSize);
            pieces.back().setFillColor(bannerLineSeparator);
        }
        pieces.emplace_back(sf::String::fromUtf8(word.text.begin(), word.text.end()), font,
                            characterSize);
        pieces.back().setFillColor(word.colour);
    }
    // Each piece advances the pen by its full width, spaces included.
    const auto advance = [](const sf::Text& piece) {
        return piece.findCharacterPos(piece.getString().getSize()).x - piece.getPosition().x;
    };
    float width = 0;
    for (const sf::Text& piece : pieces) {
        width += advance(piece);
    }
    // Centred as a whole; the font's line height places it vertically.
    float x = centre.x - width / 2;
    const float top = centre.y - font.getLineSpacing(characterSize) / 2;
    for (sf::Text& piece : pieces) {
        piece.setPosition(x, top);
        target.draw(piece);
        x += advance(piece);
    }
}

void GameScene::drawPause(sf::RenderTarget& target) {
    target.setView(target.getDefaultView());
    if (paused()) {
        sf::RectangleShape shade(sf::Vector2f(target.getSize()));
        shade.setFillColor(pauseShade);
        target.draw(shade);
    }
    pauseMenu->draw(target);
}

void GameScene::drawBanner(sf::RenderTarget& target) {
    target.setView(target.getDefaultView());
    const sf::Vector2u size = target.getSize();
    const float width = static_cast<float>(size.x);
    const float height = static_cast<float>(size.y);
    const float band = (tuning::bannerBandSpan - curtainGapSlow - curtainGapFast) * app.uiScale;

    sf::RectangleShape bands({width, band});
    bands.setFillColor(sf::Color::Black);
    bands.setPosition(0.0f, 0.0f);
    target.draw(bands);
    bands.setPosition(0.0f, height - band);
    target.draw(bands);

    sf::Text text;
    text.setFont(Resources::getFont("clean"));
    const BoardFit fit(size, app.fillBoard);
    text.setCharacterSize(fit.textSize(tuning::bannerTextSize));
    if (winner < 1) {
        text.setString("It's a Draw!");
        text.setFillColor(sf::Color::White);
    } else {
        text.setString(std::string(playerColourNames[winner]) + " Wins!");
        text.setFillColor(playerColour(winner));
    }
    const sf::FloatRect local = text.getLocalBounds();
    text.setOrigin(local.width * bannerTextAnchor, local.height);
    text.setPosition(static_cast<float>(size.x / 2 - bannerOffset), band * bannerTextAnchor);
    target.draw(text);
    if (bannerLine) {
        // Slides in from the right while the result comes from the left.
        drawBannerLine(target, bannerLine(),
                       {static_cast<float>(size.x / 2 + bannerOffset), height - band * 0.5f},
                       fit.textSize(bannerLineSize));
    }

    // Darkens gradually as the slow gap closes.
    sf::Color overlay = bannerOverlay;
    overlay.a = static_cast<sf::Uint8>(
        255 - curtainGapSlow / static_cast<double>(tuning::curtainGapSlowStart) * 255);
    bands.setFillColor(overlay);
    bands.setPosition(0.0f, 0.0f);
    target.draw(bands);
    bands.setPosition(0.0f, height - band);
    target.draw(bands);
}
