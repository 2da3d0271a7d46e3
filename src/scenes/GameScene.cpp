/*
 * Runs a round tick by tick and draws it. A tick gathers one input per seat from key and
 * controller holds, computer brains or a replay, steps the simulation with them and plays the
 * events it reports. An online round goes through its OnlineGame instead, which may play ticks
 * again, so its result stands only when the session says so. Once the round is decided, shrinking
 * gaps and offsets animate the camera and banner until the slow gap is small enough to hand over
 * to the next scene. Drawing reads that same state.
 */
#include "scenes/GameScene.h"

#include "app/Actions.h"
#include "app/AppState.h"
#include "app/BuildInfo.h"
#include "app/Colours.h"
#include "app/Sound.h"
#include "assets/Resources.h"
#include "game/CpuPlayer.h"
#include "game/Player.h"
#include "net/OnlineGame.h"
#include "scenes/BoardFit.h"
#include "scenes/MenuScene.h"
#include "scenes/OnlineLobbyScene.h"
#include "scenes/PowerupBadge.h"
#include "scenes/Transition.h"
#include "scenes/WallLayers.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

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
// The middle dot is not ASCII, so drawBannerLine decodes this as UTF-8.
const char* const bannerLineGap = "  \u00b7  ";
// The pause menu: a submenu-style panel over the darkened round.
const char* const pauseMenuId = "pause";
constexpr int pauseMenuDepth = 1;
// The closing menu is dropped once its slide passes this share, so the slide need not land on
// exactly 1.
constexpr float pauseMenuGone = 0.99f;
const sf::Color pauseShade(0, 0, 0, 140);
// Who left an online game stays on screen this long, at the top.
constexpr int noticeShownTicks = 5 * 60;
constexpr unsigned noticeSize = 30;
constexpr float noticeTop = 16.0f;
const sf::Color noticeColour(255, 230, 120);

} // namespace

// `own` has been moved from by the time `sim` is bound, so the reference must come from the member
// `ownRound`. That works because `ownRound` is declared before `sim` in the class and members are
// initialised in declaration order; swapping the two declarations would bind `sim` through an
// unset pointer.
GameScene::GameScene(std::unique_ptr<RoundSimulation> own, RoundSimulation* shared, RoundSeed seed,
                     std::string matchEndAction)
    : ownRound(std::move(own)), sim(shared != nullptr ? *shared : *ownRound), seed(seed),
      curtainGapFast(tuning::curtainGapFastStart), curtainGapSlow(tuning::curtainGapSlowStart),
      cameraZoom(tuning::cameraZoomStart), bannerOffset(tuning::bannerOffsetStart),
      matchEndAction(std::move(matchEndAction)) {
    escapeAction = "menu";
    for (int number = 1; number <= 4; ++number) {
        seatKeys[number - 1] = boundKeyLayout(number);
    }
    // The seed, pace and joined seats are copied here, before any tick. The wins wait for the
    // first step, and the winner for finishRecording().
    recorded.seed = seed;
    recorded.pace = sim.dropPace;
    recorded.joined = sim.joined;
}

GameScene::GameScene(bool joined1, bool joined2, bool joined3, bool joined4,
                     std::string matchEndAction, DropPace pace, RoundSeed seed)
    : GameScene(std::make_unique<RoundSimulation>(
                    std::array<bool, 4>{joined1, joined2, joined3, joined4}, seed, pace),
                nullptr, seed, std::move(matchEndAction)) {}

GameScene::GameScene(const WallGrid& maze, std::string matchEndAction)
    : GameScene(false, false, false, false, std::move(matchEndAction)) {
    // Replaces the walls of a round that is already built, so this has to stay in the body, after
    // the delegated constructor.
    sim.walls = maze;
}

// The delegated constructor gets no round of its own: `sim` refers to the one beginRound() hands
// out. `game` is still read while the arguments are built, so it is moved into `online` only in
// the body.
GameScene::GameScene(std::shared_ptr<OnlineGame> game, std::uint32_t index,
                     const std::array<int, 4>& wins)
    : GameScene(nullptr, &game->beginRound(index, wins), RoundSeed{game->plan->matchSeed, index},
                "") {
    online = std::move(game);
    for (int seat = 0; seat < 4; ++seat) {
        // Only computer seats assigned to this machine get a brain here. A computer seat of
        // another machine gets none, so the brain for a seat runs in one place.
        if (online->plan->lobby.machine[seat] == online->self &&
            online->plan->lobby.holder[seat] == SeatHolder::Computer) {
            giveToComputer(seat + 1, static_cast<CpuLevel>(app.cpuLevel));
        }
    }
}

// Defined here because the header only forward-declares CpuPlayer and MenuScene, and destroying a
// unique_ptr needs the complete type.
GameScene::~GameScene() = default;

// Replaces any brain the seat already had. Clearing the holds drops keys that were down at the
// change, and from then on the press handlers skip the seat because its entry in `computerPlayers`
// is set.
void GameScene::giveToComputer(int number, CpuLevel level) {
    computerPlayers[number - 1] =
        std::make_unique<CpuPlayer>(level, cpuSeed(sim.walls, sim.spawnCells, number));
    holds[number - 1].clear();
}

SeatInputs GameScene::gatherInputs() {
    SeatInputs inputs{};
    if (replaying != nullptr) {
        // `sim.tick` is read before the step, so tick 0 takes inputs[0]. Past the end of the
        // recording every seat gets the neutral input instead of an out-of-range read.
        if (sim.tick < replaying->inputs.size()) {
            inputs = replaying->inputs[sim.tick];
        }
        return inputs;
    }
    for (int number = 1; number <= 4; ++number) {
        if (!computerPlayers[number - 1]) {
            inputs[number - 1] = holds[number - 1].take();
        } else if (const Player* tank = sim.tankOf(number)) {
            // A computer seat whose tank is not found keeps the neutral input set at the top, as
            // there is no tank to think for.
            inputs[number - 1] = computerPlayers[number - 1]->think(sim, *tank);
        }
    }
    return inputs;
}

void GameScene::showEvents() {
    // A tick at or below the highest one shown stays silent. If tick 100 has been shown and the
    // round is restored to 95, nothing sounds again until it reaches 101.
    if (sim.tick <= shownThrough) {
        return;
    }
    shownThrough = sim.tick;
    for (const RoundEvent& event : sim.events()) {
        // An event without a sound is taken to be a shake, so an event carries one or the other.
        if (event.sound != nullptr) {
            ::playSoundOncePerTick(event.sound);
        } else {
            ::startShake(event.shakeMagnitude, event.shakeFrames);
        }
    }
}

void GameScene::makePausable() {
    pauseAllowed = true;
    // Escape is the round's own: it pauses.
    escapeAction = "null";
}

bool GameScene::paused() const {
    // A closing menu no longer counts: it is still updated and drawn while it slides away, but the
    // round runs and keys reach the tanks again.
    return pauseMenu && !pauseMenu->closing;
}

bool GameScene::decided() const {
    // Online, `sim` may show a finished round before the result is settled, so its roundState is
    // not enough here.
    return online ? onlineDecided : sim.roundState == RoundState::RoundOver;
}

void GameScene::update() {
    if (online) {
        advanceOnline();
    } else {
        advance();
    }
    if (paused()) {
        reported.set("round paused");
    } else if (decided()) {
        reported.set(sim.winner < 0 ? "round over, a draw"
                                    : "round over, won by " + std::to_string(sim.winner));
    } else {
        reported.set("round playing");
    }
}

void GameScene::advance() {
    if (pauseMenu) {
        pauseMenu->update();
        // Resumed: the round runs again while the menu slides away.
        if (pauseMenu->closing && pauseMenu->panelSlide > pauseMenuGone) {
            // From here to the end of the slide `pauseMenu` is set while paused() is false, so
            // code that uses the menu must test the pointer and code that stops the round must
            // test paused().
            pauseMenu.reset();
        }
        if (paused()) {
            return;
        }
    }
    // Tested before stepping, so a finished round is not stepped again. The tick that decides the
    // round passes this test and ends in the block below; the animation starts on the next call.
    if (sim.roundState == RoundState::RoundOver) {
        updateRoundOver();
        return;
    }
    lastInputs = gatherInputs();
    if (sim.tick == 0) {
        // Copied at the first step and not in the constructor, so that wins put into `sim` after
        // construction are included.
        recorded.winsBefore = sim.wins;
    }
    sim.step(lastInputs);
    if (replaying == nullptr) {
        // Comes after the step, so the inputs are recorded together with the state they led to.
        recorded.record(lastInputs, sim);
    }
    showEvents();
    if (sim.roundState == RoundState::RoundOver) {
        bannerHold = tuning::bannerHoldTicks;
        if (replaying == nullptr) {
            // Runs before `onDecided`, so the replay already contains this round when the callback
            // is called.
            finishRecording();
        }
        if (onDecided) {
            onDecided(sim.winner);
        }
    }
}

std::shared_ptr<ReplayRecording> GameScene::newRecording(bool match) {
    auto recording = std::make_shared<ReplayRecording>();
    recording->replay.version = gameVersion();
    recording->replay.date = static_cast<std::int64_t>(std::time(nullptr));
    recording->replay.match = match;
    // The name is made from the stored date, not from a second reading of the clock, so the two
    // cannot disagree.
    recording->fileName = replayFileName(recording->replay.date, match);
    return recording;
}

void GameScene::finishRecording() {
    if (!recording) {
        recording = newRecording(false);
    }
    recorded.winner = sim.winner;
    Replay& replay = recording->replay;
    for (int seat = 0; seat < 4; ++seat) {
        // Keeps a flag set by an earlier round: a seat the computer drove in round one stays
        // marked even if a person drives it in round two.
        replay.computer[seat] = replay.computer[seat] || computerPlayers[seat] != nullptr;
    }
    replay.rounds.push_back(recorded);
    if (app.saveReplays) {
        // Stores the whole replay under one file name after each round. A match of three rounds is
        // stored three times, with one, two and then three rounds in it.
        storeReplay(replay, recording->fileName);
    }
}

void GameScene::advanceOnline() {
    // Seats are taken over before inputs are gathered, so a new brain already chooses this tick's
    // input. The game counts seats from 0, giveToComputer() from 1.
    for (int seat : online->takeSeatsToDrive()) {
        giveToComputer(seat + 1, static_cast<CpuLevel>(app.cpuLevel));
    }
    if (!onlineDecided) {
        lastInputs = gatherInputs();
        // Holding no seat (watching, or back and waiting for the next
        // round), this machine shows what is known and catches up.
        const AdvanceResult result =
            online->seatless() ? online->watch() : online->tick(lastInputs);
        // Ticks that were only played again may also have carried the round past the last one
        // shown; showEvents() sorts out which are new.
        if (result.stepped || result.replayed > 0) {
            showEvents();
        }
        // Asks the session and not `sim.roundState`. `onlineDecided` then keeps this branch from
        // running again, so `onDecided` is called once.
        if (online->peer()->session().decided()) {
            onlineDecided = true;
            bannerHold = tuning::bannerHoldTicks;
            if (onDecided) {
                onDecided(sim.winner);
            }
        }
    } else {
        updateRoundOver();
    }
    // Called on every tick, after the result too, so the network is still served during the end
    // animation.
    online->service();
    for (std::string& said : online->notices) {
        // One notice is shown at a time: if two arrive in the same tick, the later one replaces
        // the earlier and restarts the timer.
        notice = std::move(said);
        noticeTicks = noticeShownTicks;
    }
    online->notices.clear();
    if (noticeTicks > 0) {
        --noticeTicks;
    }
    if (online->phase == OnlineGame::Phase::Ended) {
        // Stands last so that it wins over a successor that updateRoundOver() requested in this
        // same tick.
        changeScene(std::make_unique<OnlineLobbyScene>(online));
    }
}

void GameScene::updateRoundOver() {
    // The cast cuts off the fraction, so with a factor below 1 a positive gap loses at least 1
    // each tick and cannot stall above zero.
    curtainGapFast = static_cast<int>(curtainGapFast * tuning::curtainGapFastFactor);
    cameraZoom *= tuning::cameraZoomFactor;
    bannerOffset *= tuning::bannerOffsetFactor;
    // The slow gap stands still until the hold runs out. It drives both the darkening and the
    // hand-over, so the hold delays both while the camera and the texts keep moving.
    if (bannerHold > 0) {
        --bannerHold;
    } else {
        curtainGapSlow = static_cast<int>(curtainGapSlow * tuning::curtainGapSlowFactor);
    }
    if (curtainGapSlow <= tuning::handOverGap) {
        handOver();
    }
}

// `makeSuccessor` comes before `matchEndAction`. With neither set, the next round starts with the
// same seats and pace and the seed after this one.
void GameScene::handOver() {
    // Repeated every tick until this scene is replaced; each request
    // supersedes (and so destroys) the previous one.
    if (makeSuccessor) {
        changeScene(makeSuccessor());
    } else if (matchEndAction.empty()) {
        const std::array<bool, 4>& joined = sim.joined;
        changeScene(std::make_unique<Transition>(
            std::make_unique<GameScene>(joined[0], joined[1], joined[2], joined[3], matchEndAction,
                                        sim.dropPace, seed.next())));
    } else {
        runAction(matchEndAction, nullptr);
    }
}

void GameScene::keyPressed(sf::Keyboard::Key key) {
    // While paused, presses go to the menu alone, so steering through it does not move a tank.
    if (paused()) {
        if (key == sf::Keyboard::Escape) {
            resume();
        } else {
            pauseMenu->keyPressed(key);
        }
        return;
    }
    // Escape is used up here and never reaches the seats, even if one has it bound.
    if (pauseAllowed && key == sf::Keyboard::Escape) {
        pause();
        return;
    }
    // The loop does not stop at the first match: a key bound in two layouts drives both seats.
    for (int seat = 0; seat < 4; ++seat) {
        const std::optional<TankControl> control = controlOf(seatKeys[seat], key);
        if (control && !computerPlayers[seat]) {
            holds[seat].press(*control, InputSource::Keyboard);
        }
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
    // The range is checked before `player` is used as an index; a controller numbered 0 or 5 moves
    // no tank.
    if (control && player >= 1 && player <= 4 && !computerPlayers[player - 1]) {
        holds[player - 1].press(*control, InputSource::Gamepad);
    }
}

void GameScene::controllerReleased(int player, PadInput input) {
    // The release goes on to the seat as well as to the menu, so a button held when the round was
    // paused does not stay held after it.
    if (paused()) {
        pauseMenu->controllerReleased(player, input);
    }
    const std::optional<TankControl> control = tankControlFor(input);
    if (control && player >= 1 && player <= 4) {
        holds[player - 1].release(*control, InputSource::Gamepad);
    }
}

void GameScene::pause() {
    // Pausing again while the old menu is still sliding away replaces that menu with a fresh one.
    pauseMenu = std::make_unique<MenuScene>(pauseMenuId, pauseMenuDepth);
    pauseMenu->compact = true;
    ::playSound("menu/activate");
}

void GameScene::resume() {
    // Only starts the closing; advance() deletes the menu when the slide is done. Needs
    // `pauseMenu` to be set, which the callers ensure by testing paused() first.
    pauseMenu->close();
    ::playSound("menu/deactivate");
}

void GameScene::keyReleased(sf::Keyboard::Key key) {
    // Releases reach the seats even while paused, so that no key stays held
    // that was let go under the menu.
    if (paused()) {
        pauseMenu->keyReleased(key);
    }
    for (int seat = 0; seat < 4; ++seat) {
        if (const std::optional<TankControl> control = controlOf(seatKeys[seat], key)) {
            holds[seat].release(*control, InputSource::Keyboard);
        }
    }
}

void GameScene::applyBoardView(sf::RenderTarget& target) {
    const sf::Vector2u size = target.getSize();
    sf::View view = target.getView();
    // Moves by the difference between the two centres, so the view must come in centred on the
    // target's middle. A view already moved to the board would be shifted twice.
    view.move(boardCentre - size.x / 2.0f, boardCentre - size.y / 2.0f);

    // The last living tank in the list is taken. While several are alive the choice does not show,
    // because the glide below is still zero.
    const Player* followed = nullptr;
    for (const auto& object : sim.objects) {
        // A wreck left listed by the tick that ended the round is not followed.
        if (object->kind == ObjectKind::Player && !object->dead) {
            followed = static_cast<const Player*>(object.get());
        }
    }
    double divisor;
    if (followed != nullptr) {
        // Glides toward the last tank as the camera zooms in.
        float t = static_cast<float>(cameraZoom * cameraGlideShare);
        // With cameraZoom at 1, t is 0.5 and its square 0.25, so the view has gone 75% of the way
        // to the tank and the divisor is 2.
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
    // From here on the target draws in board units; the overlays in draw() switch back to window
    // pixels themselves.
    target.setView(view);
}

void GameScene::draw(sf::RenderTarget& target) {
    applyBoardView(target);
    WallLayers& layers = wallLayers();
    // Has to come before sides() and tops() are used below, so that both layers belong to this
    // round's walls.
    layers.show(sim.walls);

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

    for (auto& object : sim.objects) {
        // Nor drawn under the banner, as after any other draw.
        if (sim.roundState == RoundState::RoundOver && object->kind == ObjectKind::Player &&
            object->dead) {
            continue;
        }
        // Sprites may wait in the batch, so an object is not sure to be on the target when this
        // returns.
        object->drawBatched(target, objectBatch);
    }
    // Without this flush the last batched sprites would be missing, or would land above the wall
    // tops drawn next.
    objectBatch.flush(target);

    // Wall tops cover whatever passes under their edges.
    target.draw(sf::Sprite(layers.tops()));
    // Must stay ahead of the banner and the pause menu, which leave the default view set; badges
    // drawn after them would lose the board's scale and position.
    drawPowerupBadges(target, sim.objects);

    if (decided()) {
        drawBanner(target);
    }
    if (pauseMenu) {
        drawPause(target);
    }
    if (noticeTicks > 0) {
        drawNotice(target);
    }
}

void GameScene::drawNotice(sf::RenderTarget& target) {
    // The caller's view is put back at the end, unlike in drawBanner() and drawPause().
    const sf::View view = target.getView();
    target.setView(target.getDefaultView());
    sf::Text text(notice, Resources::getFont("clean"),
                  static_cast<unsigned>(noticeSize * app.uiScale + 0.5f));
    text.setFillColor(noticeColour);
    text.setOutlineColor(sf::Color::Black);
    text.setOutlineThickness(2.0f);
    const sf::FloatRect bounds = text.getLocalBounds();
    // Uses the bounds' own offset, so the visible top of the letters, not the top of the line,
    // sits at `noticeTop`.
    text.setOrigin(bounds.left + bounds.width / 2, bounds.top);
    text.setPosition(static_cast<float>(target.getSize().x) / 2, noticeTop * app.uiScale);
    target.draw(text);
    target.setView(view);
}

// Works in two passes, because the total width must be known before the first piece can be placed.
// Separators become pieces of their own, so three words make five pieces. An empty list draws
// nothing.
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
        // The position asked for is the one just past the last character. Subtracting the piece's
        // own position makes this a pure width, so it gives the same result before and after the
        // piece is placed.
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
    // The shade goes as soon as the menu starts closing, since the round is running again by then.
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
    // The bands grow as both gaps shrink: the fast gap opens them first, and the slow one adds the
    // rest after the hold.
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
    // Players count from 1, so any lower number, including the -1 of a draw, shows the draw text.
    if (sim.winner < 1) {
        text.setString("It's a Draw!");
        text.setFillColor(sf::Color::White);
    } else {
        text.setString(std::string(playerColourNames[sim.winner]) + " Wins!");
        text.setFillColor(playerColour(sim.winner));
    }
    const sf::FloatRect local = text.getLocalBounds();
    text.setOrigin(local.width * bannerTextAnchor, local.height);
    // `bannerOffset` shrinks toward 0, which brings the text to the middle.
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
    // At the starting gap the alpha is 0, at half of it 127, and at a gap of 0 it is 255.
    overlay.a = static_cast<sf::Uint8>(
        255 - curtainGapSlow / static_cast<double>(tuning::curtainGapSlowStart) * 255);
    // Drawn after the texts, so the result and the scores fade out together with the bands.
    bands.setFillColor(overlay);
    bands.setPosition(0.0f, 0.0f);
    target.draw(bands);
    bands.setPosition(0.0f, height - band);
    target.draw(bands);
}
