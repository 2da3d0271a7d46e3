#include "SoakDriver.h"

#include "app/AppState.h"
#include "app/Loop.h"
#include "app/Random.h"
#include "app/Settings.h"
#include "app/Sound.h"
#include "game/MazeRoutes.h"
#include "game/Player.h"
#include "game/Powerup.h"
#include "game/PowerupEntity.h"
#include "game/Replay.h"
#include "game/Tuning.h"
#include "scenes/GameScene.h"
#include "scenes/IntroScene.h"
#include "scenes/MatchOverScene.h"
#include "scenes/MenuScene.h"
#include "scenes/TankChooseMenuScene.h"
#include "scenes/Transition.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

using Key = sf::Keyboard::Key;

// Voices: the audio device sounds at most 256 at once and refuses the next.
// A voice lasts its length in real time while the soak runs tens of times
// faster than play, so the soak keeps far more of them than a player would
// hear: up to about 190 at the pace of a busy 2-core machine (more on a
// faster one). The purge itself is checked exactly, around every purge tick.
const std::size_t voiceLimit = 256;
// Objects in a round: tanks, bullets, flashes and powerups. A leak grows
// past any bound, so the limit only needs to sit above what play reaches:
// one tank under rapid fire keeps up to 450 / 7 = 64 bullets in the air, and
// seed 1 shows 73 objects in its 650th round (a lone tank's 61 bullets and
// 9 powerups of a fast powerup round).
const std::size_t objectLimit = 160;

// Selection indices of the items the players use.
const int quickPlayItem = 0;
const int modesItem = 1;
const int optionsItem = 2;
const int exitItem = 3;
const int backItem = 0;
const int fpsItem = 2;
const int soundsItem = 3;
const int matchItem = 1;
const int matchWinsItem = 2;
const int resumeItem = 0;
const int leaveMatchItem = 1;

// How eager the players are, per pass.
const double idleMenuPass = 0.4;
const double joinPerPass = 0.25;
const double joinNoisePerPass = 0.01;
// Join screens on which some of the tanks go to the computer (all of them,
// now and then: a round of computers alone).
const double computerScreens = 0.3;
const Key computerKeys[4] = {Key::Num1, Key::Num2, Key::Num3, Key::Num4};
const double selectionEscapePerPass = 0.003;
const double roundEscapePerPass = 0.0003;
const double pausePerPass = 0.002;
const double leaveWhilePaused = 0.1;
const double matchOverKeyPerPass = 0.02;
const double transitionEscapePerPass = 0.002;
const double windowClosePerPass = 0.0002;
const double longPassPerPass = 1.0 / 150;

// Powerup rounds: played back to back with powerups dropping every second
// or so, by players who seldom fire and so live long, so that every effect
// is taken and runs out many times over.
const DropPace powerupRoundsPace{30, 30, 45, 45};
// They make for the nearest powerup along the maze's ways (a pass in so
// many they press keys at random instead, which gets them out of a
// corner), and only fire with rapid fire or a large shot.
const double powerupRoundsWander = 0.15;
const double powerupRoundsRapidFireDown = 0.005;
const double powerupRoundsLargeShotFireDown = 0.008;
// Facing the next cell to within this many degrees they drive; within the
// smaller angle they stop turning.
const double seekDriveWithin = 40.0;
const double seekTurnWithin = 8.0;

// How often a tank key is pressed while up, and released while down.
const double fireDown = 0.08;
const double driveDown = 0.1;
const double turnDown = 0.06;
const double keyUp = 0.2;

void fold(std::uint64_t& digest, long long value) {
    for (int i = 0; i < 8; ++i) {
        digest ^= static_cast<std::uint64_t>(value >> (8 * i)) & 0xff;
        digest *= 1099511628211ull;
    }
}

// The round the next tick updates, wherever it is held: the current scene,
// behind a transition or sliding in from the join screen.
GameScene* roundInPlay() {
    Scene* scene = app.currentScene.get();
    if (auto* transition = dynamic_cast<Transition*>(scene)) {
        scene = transition->next.get();
    }
    if (auto* selection = dynamic_cast<TankChooseMenuScene*>(scene)) {
        return selection->startingGame.get();
    }
    return dynamic_cast<GameScene*>(scene);
}

// createWindow prints its trace line; a soak re-opens the window hundreds of
// times, so that line is kept off the report.
void openWindowQuietly() {
    std::ostringstream sink;
    std::streambuf* previous = std::cout.rdbuf(sink.rdbuf());
    createWindow();
    std::cout.rdbuf(previous);
}

} // namespace

SoakDriver::SoakDriver(const SoakOptions& options) : options(options), rng(options.seed) {
    if (options.syncDepth > 0) {
        sync = std::make_unique<SyncCheck>(options.syncDepth);
    }
    if (!frame.create(320, 200)) {
        throw SoakFailure("cannot create the render texture");
    }
}

bool SoakDriver::chance(double p) {
    return std::uniform_real_distribution<double>(0, 1)(rng) < p;
}

int SoakDriver::between(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}

void SoakDriver::press(Key key) {
    sf::Event event;
    event.type = sf::Event::KeyPressed;
    event.key = {};
    event.key.code = key;
    if (key == Key::Escape) {
        escapedThisPass = true;
    }
    dispatchEvent(event);
}

void SoakDriver::release(Key key) {
    sf::Event event;
    event.type = sf::Event::KeyReleased;
    event.key = {};
    event.key.code = key;
    dispatchEvent(event);
}

void SoakDriver::releaseHeldKeys() {
    for (Key key : heldKeys) {
        release(key);
    }
    heldKeys.clear();
}

SoakReport SoakDriver::run(const std::function<void(const SoakReport&)>& onRound) {
    seedRandom(options.seed);
    seedPresentationRandom(options.seed);
    report = SoakReport();
    startSession();
    while (report.rounds < options.rounds) {
        const long before = report.rounds;
        pass();
        if (onRound && report.rounds != before) {
            onRound(report);
        }
    }
    releaseHeldKeys();
    referee.reset();
    releaseScenes();
    return report;
}

void SoakDriver::startSession() {
    if (!windowIsOpen()) {
        openWindowQuietly();
    }
    app.accumulator = sf::Time::Zero;
    app.currentScene = std::make_unique<IntroScene>();
    ++report.sessions;
}

// What the game does once its loop has ended, then a fresh start.
void SoakDriver::endSession() {
    if (const auto* current = dynamic_cast<const GameScene*>(app.currentScene.get())) {
        countEndedRound(*current, true);
    }
    heldKeys.clear();
    referee.reset();
    releaseScenes();
    menuPlans.clear();
    selectionPlans.clear();
    directRoundsLeft = 0;
    startSession();
}

void SoakDriver::pass() {
    escapedThisPass = false;
    // The window system's own events (focus, a resize when the window
    // appears) come first, as in the loop.
    pumpEvents();
    act();
    if (!windowIsOpen()) {
        ++report.exits; // by the game's own "exit"
    } else if (chance(windowClosePerPass)) {
        sf::Event closed;
        closed.type = sf::Event::Closed;
        dispatchEvent(closed);
        ++report.closes;
    }

    const int wanted = chance(longPassPerPass) ? between(30, 240) : between(1, 3);
    int ran = 0;
    // A resize from the window system drops the backlog; the pass then goes
    // on with the ticks it still owes, so that one seed always plays alike.
    while (ran < wanted) {
        app.accumulator = tickStep * (wanted - ran + 0.5f);
        ran += runDueTicksWatched();
    }
    report.ticks += ran;
    report.longestPass = std::max<long>(report.longestPass, ran);
    ticksSinceDraw += ran;
    if (app.currentScene.get() == round) {
        roundTicks += ran;
    }
    watchRound();

    if (ticksSinceDraw >= options.drawEvery && windowIsOpen()) {
        ticksSinceDraw = 0;
        drawFrame();
    }

    if (const auto* transition = dynamic_cast<const Transition*>(app.nextScene.get());
        transition && dynamic_cast<const MatchOverScene*>(transition->next.get())) {
        ++report.matchesWon;
    }
    if (app.nextScene) {
        if (const auto* ending = dynamic_cast<const GameScene*>(app.currentScene.get())) {
            countEndedRound(*ending, escapedThisPass);
        }
        menuPlans.clear();
        selectionPlans.clear();
    }
    swapScenes();
    if (!windowIsOpen()) {
        endSession();
        return;
    }
    checkAfterSwap();
}

int SoakDriver::runDueTicksWatched() {
    int ran = 0;
    while (app.accumulator > tickStep) {
        // A round keeps its referee while it waits to become current, and
        // only a new round takes it over.
        const GameScene* playing = roundInPlay();
        if (referee && referee->gone()) {
            referee.reset();
        }
        if (playing != nullptr && !(referee && referee->watches(playing))) {
            referee = std::make_unique<RoundReferee>(*playing, report.rounds + 1);
        }
        if (referee) {
            referee->beforeTick();
        }
        // The loop drops the finished voices when its purge countdown has
        // run out: any voice finished before such a tick is gone after it.
        std::vector<const sf::Sound*> finished;
        if (app.soundPurgeCountdown <= 0) {
            for (const sf::Sound& voice : liveSounds) {
                if (voice.getStatus() == sf::SoundSource::Stopped) {
                    finished.push_back(&voice);
                }
            }
        }
        if (sync) {
            sync->beforeTick(playing);
        }
        runTick(counters);
        ++ran;
        if (sync) {
            sync->afterTick(roundInPlay());
            report.rollbacks = sync->rollbacks();
            report.ticksReplayed = sync->ticksReplayed();
        }
        if (referee && !referee->gone()) {
            const long before = referee->ticksPlayed();
            const std::array<long, 4> endedBefore = referee->effectsEnded();
            referee->afterTick();
            report.refereedTicks += referee->ticksPlayed() - before;
            for (std::size_t effect = 0; effect < endedBefore.size(); ++effect) {
                report.effectsEnded[effect] +=
                    referee->effectsEnded()[effect] - endedBefore[effect];
            }
        }
        if (!finished.empty()) {
            // A finished voice may have been taken up again for a new sound
            // in this very tick; one that is still finished must be gone.
            for (const sf::Sound& voice : liveSounds) {
                if (voice.getStatus() == sf::SoundSource::Stopped &&
                    std::find(finished.begin(), finished.end(), &voice) != finished.end()) {
                    throw SoakFailure("a finished voice outlived the purge");
                }
            }
        }
        report.mostVoices = std::max(report.mostVoices, liveSounds.size());
        if (liveSounds.size() > voiceLimit) {
            throw SoakFailure("voices pile up: " + std::to_string(liveSounds.size()));
        }
        if (const GameScene* now = roundInPlay()) {
            report.mostObjects = std::max(report.mostObjects, now->sim.objects.size());
            if (now->sim.objects.size() > objectLimit) {
                // Say what piled up: a leak shows as one kind growing.
                std::array<int, 5> kinds{};
                for (const auto& object : now->sim.objects) {
                    ++kinds[static_cast<std::size_t>(object->kind)];
                }
                throw SoakFailure("objects pile up in a round: " +
                                  std::to_string(now->sim.objects.size()) + " at tick " +
                                  std::to_string(now->sim.tick) + " (" +
                                  std::to_string(kinds[0]) + " tanks, " +
                                  std::to_string(kinds[1]) + " bullets, " +
                                  std::to_string(kinds[2]) + " flashes, " +
                                  std::to_string(kinds[4]) + " powerups)");
            }
        }
    }
    return ran;
}

void SoakDriver::watchRound() {
    const auto* current = dynamic_cast<const GameScene*>(app.currentScene.get());
    if (current == nullptr) {
        return;
    }
    if (current != round) {
        round = current;
        roundTicks = 0;
    }
}

void SoakDriver::countEndedRound(const GameScene& ended, bool escaped) {
    const Scene* successor = app.nextScene.get();
    int result;
    if (ended.sim.roundState == RoundState::RoundOver) {
        result = ended.sim.winner < 1 ? 0 : ended.sim.winner;
        if (ended.sim.winner < 1) {
            ++report.draws;
        } else {
            ++report.decided;
        }
        // A decided round hands over to the next selection, or straight to
        // the next round, or (in a match) to the match's end, through a
        // transition.
        if (!escaped && successor != nullptr) {
            const auto* transition = dynamic_cast<const Transition*>(successor);
            const Scene* next = transition != nullptr ? transition->next.get() : nullptr;
            const bool toSelection = dynamic_cast<const TankChooseMenuScene*>(next) != nullptr;
            const bool fine =
                ended.makeSuccessor
                    ? toSelection || dynamic_cast<const MatchOverScene*>(next) != nullptr
                : ended.matchEndAction.empty() ? dynamic_cast<const GameScene*>(next) != nullptr
                                               : toSelection;
            if (!fine) {
                throw SoakFailure("a finished round handed over to the wrong scene");
            }
        }
        if (ended.matchEndAction.empty() && !ended.makeSuccessor && directRoundsLeft > 0) {
            --directRoundsLeft;
        }
        checkRecording(ended);
    } else {
        result = -1;
        ++report.abandoned;
    }
    ++report.rounds;
    fold(report.digest, result);
    fold(report.digest, roundTicks);
    fold(report.digest, report.ticks);
    round = nullptr;
    roundTicks = 0;
}

void SoakDriver::checkRecording(const GameScene& ended) {
    // The round as recorded, played again from its seed and inputs alone,
    // must pass every hash and end with the same result.
    if (!ended.recording || ended.recording->replay.rounds.empty()) {
        throw SoakFailure("a decided round was not recorded");
    }
    Replay replay;
    replay.rounds.push_back(ended.recording->replay.rounds.back());
    const ReplayCheck check = verifyReplay(replay);
    if (!check.matched || check.ticks != static_cast<long>(ended.sim.tick)) {
        throw SoakFailure("the round's replay plays otherwise: " + check.problem);
    }
    ++report.replaysChecked;
}

void SoakDriver::checkAfterSwap() {
    Scene* current = app.currentScene.get();
    if (current == nullptr) {
        throw SoakFailure("no scene is current");
    }
    if (auto* game = dynamic_cast<GameScene*>(current)) {
        if (game->sim.roundState == RoundState::RoundOver &&
            game->curtainGapSlow <= tuning::handOverGap) {
            throw SoakFailure("a finished round was not handed over");
        }
    } else if (auto* transition = dynamic_cast<Transition*>(current)) {
        if (transition->next.handedOver()) {
            throw SoakFailure("a transition stayed after its hand-over");
        }
    } else if (auto* menu = dynamic_cast<MenuScene*>(current)) {
        if (menu->pendingScene.holds() && menu->closing && menu->panelSlide > 0.99f) {
            throw SoakFailure("a closed menu kept its pending scene");
        }
    } else if (auto* selection = dynamic_cast<TankChooseMenuScene*>(current)) {
        if (selection->startingGame.holds() && selection->startTicks >= 60) {
            throw SoakFailure("a round that had slid in was not handed over");
        }
    }
}

void SoakDriver::checkSettingsFile() const {
    std::ifstream in(settingsFileName, std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string expected;
    for (bool on : {app.fullscreen, app.showFps, app.audio}) {
        expected += on ? '1' : '0';
    }
    // The match length and the computer's level follow once changed.
    if (app.matchWins != 5 || app.cpuLevel != 1) {
        expected += std::to_string(app.matchWins / 10) + std::to_string(app.matchWins % 10) +
                    std::to_string(app.cpuLevel);
    }
    if (content != expected) {
        throw SoakFailure("\"config\" holds \"" + content + "\" for settings " + expected);
    }
}

void SoakDriver::drawFrame() {
    frame.setView(frame.getDefaultView());
    frame.clear();
    if (app.background) {
        app.background->draw(frame);
    }
    app.currentScene->draw(frame);
    frame.display();
    ++report.frames;
    // Now and then the real render pass, with the shake and the overlay.
    if (report.frames % options.windowFrameEvery == 0) {
        renderFrame();
    }
}

void SoakDriver::act() {
    Scene* current = app.currentScene.get();
    if (auto* transition = dynamic_cast<Transition*>(current)) {
        // Escape runs what the wrapped scene had: nothing for a selection,
        // the main menu (replacing the transition early) for a round.
        if (chance(transitionEscapePerPass)) {
            press(Key::Escape);
            return;
        }
        current = transition->next.get();
    }
    actOnScene(current);
}

void SoakDriver::actOnScene(Scene* scene) {
    if (auto* game = dynamic_cast<GameScene*>(scene)) {
        actOnRound(*game);
        return;
    }
    releaseHeldKeys();
    if (dynamic_cast<MatchOverScene*>(scene) != nullptr) {
        // Read the scores a while, or wait for the screen to time out.
        if (chance(matchOverKeyPerPass)) {
            press(Key::Space);
            release(Key::Space);
        }
        return;
    }
    if (dynamic_cast<IntroScene*>(scene) != nullptr) {
        auto& plan = menuPlans[scene];
        if (plan.goals.empty()) {
            // Leave the title at once, or after its animation, or not at all.
            plan.goals.push_back(chance(0.03) ? MenuGoal::EscapeOut : MenuGoal::QuickPlay);
        }
        if (chance(0.05)) {
            const Key key = plan.goals.front() == MenuGoal::EscapeOut
                                ? Key::Escape
                                : (chance(0.5) ? Key::Space : Key::Enter);
            press(key);
            release(key);
        }
    } else if (auto* menu = dynamic_cast<MenuScene*>(scene)) {
        actOnMenu(*menu, false);
    } else if (auto* selection = dynamic_cast<TankChooseMenuScene*>(scene)) {
        actOnSelection(*selection);
    }
}

SoakDriver::MenuPlan SoakDriver::makeMenuPlan(bool hosted) {
    MenuPlan plan;
    if (chance(0.4)) {
        plan.goals.push_back(MenuGoal::OpenOptions);
        for (int toggles = between(0, 2); toggles > 0; --toggles) {
            plan.goals.push_back(MenuGoal::ToggleFps);
        }
        // Sounds mostly go off and on again, so that most rounds play them.
        const int soundToggles = !app.audio ? 1 : chance(0.8) ? 2 : between(0, 1);
        for (int toggles = soundToggles; toggles > 0; --toggles) {
            plan.goals.insert(plan.goals.begin() + between(1, static_cast<int>(plan.goals.size())),
                              MenuGoal::ToggleSounds);
        }
        plan.goals.push_back(chance(0.5) ? MenuGoal::CloseOptionsByEscape
                                         : MenuGoal::CloseOptionsByBack);
    }
    if (chance(options.powerupRounds)) {
        plan.goals.push_back(MenuGoal::PowerupRounds);
        return plan;
    }
    const double pick = std::uniform_real_distribution<double>(0, 1)(rng);
    if (hosted) {
        // Over the selection: a new selection, or wait for a countdown that
        // is running to start the round under the menu.
        plan.goals.push_back(pick < 0.6    ? MenuGoal::QuickPlay
                             : pick < 0.97 ? MenuGoal::Stay
                                           : MenuGoal::ExitItem);
    } else {
        if (pick < 0.2) {
            // Mostly short matches, so that many end in a champion.
            plan.goals.push_back(MenuGoal::OpenModes);
            if (chance(0.8)) {
                plan.goals.push_back(MenuGoal::ShortMatch);
            }
            plan.goals.push_back(MenuGoal::MatchItem);
        } else {
            plan.goals.push_back(pick < 0.85   ? MenuGoal::QuickPlay
                                 : pick < 0.92 ? MenuGoal::DirectRounds
                                 : pick < 0.96 ? MenuGoal::ExitItem
                                               : MenuGoal::EscapeOut);
        }
    }
    return plan;
}

void SoakDriver::actOnMenu(MenuScene& menu, bool hosted) {
    if (menu.pendingScene.holds()) {
        // Sliding out: the new selection is shown over it and takes the keys.
        if (auto* selection = dynamic_cast<TankChooseMenuScene*>(menu.pendingScene.get())) {
            actOnSelection(*selection);
        }
        return;
    }
    auto& plan = menuPlans[&menu];
    if (plan.goals.empty()) {
        plan = makeMenuPlan(hosted);
    }
    if (chance(idleMenuPass)) {
        return;
    }
    // One key per pass: a move takes effect in the menu's next update.
    const auto choose = [this](int selected, int wanted) {
        const Key key = selected < wanted ? Key::Down : selected > wanted ? Key::Up : Key::Enter;
        press(key);
        release(key);
        return key == Key::Enter;
    };
    const auto openSubmenu = [&menu](const char* id) -> MenuScene* {
        return menu.submenu && !menu.submenu->closing && menu.submenu->menu == &getMenu(id)
                   ? menu.submenu.get()
                   : nullptr;
    };
    MenuScene* options = openSubmenu("options");
    MenuScene* modes = openSubmenu("modes");
    switch (plan.goals.front()) {
    case MenuGoal::OpenModes:
        if (modes != nullptr) {
            plan.goals.pop_front();
        } else if (!menu.submenu) {
            choose(menu.selected, modesItem);
        }
        break;
    case MenuGoal::ShortMatch:
        if (modes == nullptr || app.matchWins == 3) {
            plan.goals.pop_front();
        } else {
            choose(modes->selected, matchWinsItem);
        }
        break;
    case MenuGoal::MatchItem:
        if (modes == nullptr || choose(modes->selected, matchItem)) {
            plan.goals.pop_front();
        }
        break;
    case MenuGoal::OpenOptions:
        if (options != nullptr) {
            plan.goals.pop_front();
        } else if (!menu.submenu) {
            choose(menu.selected, optionsItem);
        }
        break;
    case MenuGoal::ToggleFps:
    case MenuGoal::ToggleSounds:
        if (options == nullptr) {
            plan.goals.pop_front();
        } else if (choose(options->selected,
                          plan.goals.front() == MenuGoal::ToggleFps ? fpsItem : soundsItem)) {
            plan.goals.pop_front();
            ++report.settingToggles;
            checkSettingsFile();
        }
        break;
    case MenuGoal::CloseOptionsByEscape:
        if (options != nullptr) {
            press(Key::Escape);
            release(Key::Escape);
        }
        plan.goals.pop_front();
        break;
    case MenuGoal::CloseOptionsByBack:
        if (options == nullptr || choose(options->selected, backItem)) {
            plan.goals.pop_front();
        }
        break;
    case MenuGoal::QuickPlay:
        if (!menu.submenu && choose(menu.selected, quickPlayItem)) {
            plan.goals.pop_front();
        }
        break;
    case MenuGoal::ExitItem:
        if (!menu.submenu && choose(menu.selected, exitItem)) {
            plan.goals.pop_front();
        }
        break;
    case MenuGoal::EscapeOut:
        press(Key::Escape);
        release(Key::Escape);
        plan.goals.pop_front();
        break;
    case MenuGoal::DirectRounds:
    case MenuGoal::PowerupRounds: {
        // Rounds that follow one another without the selection in between.
        std::array<int, 4> order{0, 1, 2, 3};
        std::shuffle(order.begin(), order.end(), rng);
        std::array<bool, 4> joined{};
        for (int i = between(2, 4) - 1; i >= 0; --i) {
            joined[order[i]] = true;
        }
        const DropPace pace =
            plan.goals.front() == MenuGoal::PowerupRounds ? powerupRoundsPace : DropPace{};
        changeScene(
            std::make_unique<GameScene>(joined[0], joined[1], joined[2], joined[3], "", pace));
        directRoundsLeft = between(1, 4);
        plan.goals.pop_front();
        break;
    }
    case MenuGoal::Stay:
        break;
    }
}

void SoakDriver::actOnSelection(TankChooseMenuScene& selection) {
    if (selection.hostedMenu) {
        actOnMenu(*selection.hostedMenu, true);
        return;
    }
    if (selection.startingGame.holds()) {
        // Sliding in: the round already takes the keys.
        if (GameScene* game = selection.startingGame.get()) {
            actOnRound(*game);
        }
        return;
    }
    auto [entry, fresh] = selectionPlans.try_emplace(&selection);
    SelectionPlan& plan = entry->second;
    if (fresh) {
        const int seats = between(2, 4);
        const int computers = chance(computerScreens) ? between(1, seats) : 0;
        for (int taken = 0; taken < seats;) {
            const int index = between(0, 3);
            if (!plan.wanted[index] && !plan.computer[index]) {
                (taken < computers ? plan.computer : plan.wanted)[index] = true;
                ++taken;
            }
        }
    }
    if (!plan.escaped && chance(selectionEscapePerPass)) {
        plan.escaped = true;
        press(Key::Escape);
        release(Key::Escape);
        return;
    }
    for (int index = 0; index < 4; ++index) {
        const bool noise = chance(joinNoisePerPass);
        if ((selection.joined[index] != plan.wanted[index] && chance(joinPerPass)) || noise) {
            const Key fire = keyLayouts[index + 1].fire;
            press(fire);
            release(fire);
        }
        if (selection.computer[index] != plan.computer[index] && !selection.joined[index] &&
            chance(joinPerPass)) {
            press(computerKeys[index]);
            release(computerKeys[index]);
        }
    }
}

void SoakDriver::actOnPause(GameScene& game) {
    MenuScene& pause = *game.pauseMenu;
    if (!leavingMatch && chance(leaveWhilePaused)) {
        leavingMatch = true;
    }
    const int wanted = leavingMatch ? leaveMatchItem : resumeItem;
    if (chance(idleMenuPass)) {
        return;
    }
    const Key key = pause.selected < wanted   ? Key::Down
                    : pause.selected > wanted ? Key::Up
                                              : Key::Enter;
    if (key == Key::Enter && leavingMatch) {
        escapedThisPass = true; // the round is left, not finished
    }
    press(key);
    release(key);
}

void SoakDriver::actOnRound(GameScene& game) {
    const bool current = app.currentScene.get() == &game;
    if (current && game.pauseMenu && !game.pauseMenu->closing) {
        actOnPause(game);
        return;
    }
    if (current && game.sim.roundState == RoundState::Playing) {
        const bool capped = roundTicks > options.tickCap;
        const bool leaveDirectRounds =
            game.matchEndAction.empty() && !game.makeSuccessor && directRoundsLeft == 0;
        if (capped || leaveDirectRounds || chance(roundEscapePerPass) ||
            (game.pausable() && chance(pausePerPass))) {
            report.capped += capped ? 1 : 0;
            releaseHeldKeys();
            // A match round pauses; capped, it is then left from the menu.
            leavingMatch = game.pausable() && capped;
            report.pauses += game.pausable() ? 1 : 0;
            press(Key::Escape);
            return;
        }
    }
    const bool powerupRound = game.sim.dropPace.laterBase == powerupRoundsPace.laterBase;
    for (int number = 1; number <= 4; ++number) {
        if (!game.sim.joined[number - 1]) {
            continue;
        }
        double fireChance = fireDown;
        if (powerupRound) {
            const Player* tank = game.sim.tankOf(number);
            const Powerup* effect = tank != nullptr ? tank->powerup.get() : nullptr;
            fireChance = dynamic_cast<const LargeBulletPowerup*>(effect) != nullptr
                             ? powerupRoundsLargeShotFireDown
                         : dynamic_cast<const RapidFirePowerup*>(effect) != nullptr
                             ? powerupRoundsRapidFireDown
                             : 0.0;
            if (!chance(powerupRoundsWander)) {
                seekPowerup(game, number);
                const Key fire = keyLayouts[number].fire;
                if (heldKeys.count(fire) != 0 ? chance(keyUp) : chance(fireChance)) {
                    hold(fire, heldKeys.count(fire) == 0);
                }
                continue;
            }
        }
        const KeyLayout& layout = keyLayouts[number];
        const std::pair<Key, double> keys[] = {
            {layout.left, turnDown},  {layout.right, turnDown},  {layout.forward, driveDown},
            {layout.back, driveDown}, {layout.fire, fireChance},
        };
        for (const auto& [key, downChance] : keys) {
            if (heldKeys.count(key) != 0) {
                if (chance(keyUp)) {
                    heldKeys.erase(key);
                    release(key);
                }
            } else if (chance(downChance)) {
                heldKeys.insert(key);
                press(key);
            }
        }
    }
}

void SoakDriver::hold(Key key, bool down) {
    if (down && heldKeys.insert(key).second) {
        press(key);
    } else if (!down && heldKeys.erase(key) != 0) {
        release(key);
    }
}

void SoakDriver::seekPowerup(GameScene& game, int number) {
    const Player* tank = game.sim.tankOf(number);
    if (tank == nullptr || tank->dead) {
        return;
    }
    const sf::Vector2i here = cellOf(tank->x, tank->y);
    const MazeRoutes routes(game.sim.walls, here);
    sf::Vector2i goal = here;
    int nearest = -1;
    for (const auto& object : game.sim.objects) {
        const auto* powerup = dynamic_cast<const PowerupEntity*>(object.get());
        if (powerup == nullptr || powerup->dead) {
            continue;
        }
        const sf::Vector2i cell(powerup->cellX, powerup->cellY);
        const int steps = routes.steps(cell);
        if (steps != MazeRoutes::unreachable && (nearest < 0 || steps < nearest)) {
            nearest = steps;
            goal = cell;
        }
    }
    const std::vector<sf::Vector2i> path = routes.pathTo(goal);
    const sf::Vector2i next = path.empty() ? goal : path.front();
    const sf::Vector2f target = cellCentre(next.x, next.y);
    const double heading = std::atan2(target.y - tank->y, target.x - tank->x) * 180.0 / M_PI;
    const double turn = std::remainder(heading - tank->angle, 360.0);
    const KeyLayout& layout = keyLayouts[number];
    const bool arrived =
        std::hypot(target.x - tank->x, target.y - tank->y) < tuning::cellSize / 6.0;
    hold(layout.right, !arrived && turn > seekTurnWithin);
    hold(layout.left, !arrived && turn < -seekTurnWithin);
    hold(layout.forward, !arrived && std::abs(turn) < seekDriveWithin);
    hold(layout.back, false);
}
