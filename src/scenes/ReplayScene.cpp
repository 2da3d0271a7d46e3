/*
 * Plays a recorded replay one round at a time by driving an inner GameScene. update() decides how
 * many ticks that round takes, from the pause state and the chosen speed, and draw() puts a status
 * line and a key line over it. Each further round is a new ReplayScene sharing the same Replay,
 * made by the round's successor or by nextRound(). watchReplayFile() loads the file and turns away
 * a replay without rounds, which matters because the constructor reads the given round unchecked.
 */
#include "scenes/ReplayScene.h"

#include "app/Actions.h"
#include "app/AppState.h"
#include "app/Sound.h"
#include "assets/Resources.h"
#include "game/ReplayFiles.h"
#include "scenes/Transition.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>
#include <iostream>

namespace {

constexpr unsigned lineSize = 22;
constexpr float lineMargin = 12.0f;
const sf::Color lineFill(255, 255, 255);
const sf::Color lineShade(0, 0, 0, 150);
// Indexed by `speed`, so it must keep the same length and order as `speeds`.
const char* const speedNames[] = {"1/4x", "1/2x", "1x", "2x", "4x"};
const char* const keysHelp =
    "Space pause   Right one tick   Up/Down speed   N next round   K keep   Esc leave";

// One line of text on a dark band across the screen at `y`.
void drawLine(sf::RenderTarget& target, const std::string& line, float y) {
    const float scale = app.uiScale;
    sf::Text text(line, Resources::getFont("clean"), static_cast<unsigned>(lineSize * scale));
    text.setFillColor(lineFill);
    const sf::FloatRect bounds = text.getLocalBounds();
    // The glyphs start bounds.top below the text's position, so the band adds that in to keep a
    // full margin under them.
    sf::RectangleShape band({static_cast<float>(target.getSize().x),
                             bounds.top + bounds.height + 2 * lineMargin * scale});
    band.setFillColor(lineShade);
    band.setPosition(0, y);
    target.draw(band);
    text.setPosition(lineMargin * scale, y + lineMargin * scale);
    target.draw(text);
}

// Tells the player on stderr, in one line, and shows the main menu instead.
class ReplayRefused : public Scene {
public:
    explicit ReplayRefused(std::string action) : action(std::move(action)) {}
    // Acting from update() lets watchReplayFile() hand back a scene even when there is no replay
    // to show.
    void update() override { runAction(action, nullptr); }
    void draw(sf::RenderTarget&) override {}

private:
    std::string action;
};

} // namespace

ReplayScene::ReplayScene(std::shared_ptr<const Replay> replay, std::size_t roundIndex,
                         std::string path, std::string leaveAction)
    : replay(std::move(replay)), roundIndex(roundIndex), path(std::move(path)),
      leaveAction(std::move(leaveAction)) {
    escapeAction = this->leaveAction;
    const ReplayRound& recorded = this->replay->rounds[roundIndex];
    round = std::make_unique<GameScene>(recorded.joined[0], recorded.joined[1], recorded.joined[2],
                                        recorded.joined[3], this->leaveAction, recorded.pace,
                                        recorded.seed);
    round->sim.wins = recorded.winsBefore;
    // A plain pointer into the shared Replay, which must stay alive as long as the round uses it;
    // this scene's `replay` holds it.
    round->replaying = &recorded;
    if (roundIndex + 1 < this->replay->rounds.size()) {
        // The captures are copies, so making the successor does not depend on this scene's
        // members.
        round->makeSuccessor = [replay = this->replay, roundIndex, path = this->path,
                                leave = this->leaveAction]() -> std::unique_ptr<Scene> {
            return std::make_unique<Transition>(
                std::make_unique<ReplayScene>(replay, roundIndex + 1, path, leave));
        };
    }
}

void ReplayScene::update() {
    if (paused) {
        // While paused, the wanted steps are played one per update, so quick presses add up
        // instead of getting lost.
        if (stepsWanted > 0) {
            --stepsWanted;
            stepRound();
        }
    } else {
        // `owed` collects the chosen rate and pays it out in ticks priced at the normal rate: half
        // the normal rate steps the round every second update, four times the rate steps it four
        // times per update. The remainder carries over.
        owed += speeds[speed];
        while (owed >= speeds[normalSpeed]) {
            owed -= speeds[normalSpeed];
            stepRound();
        }
    }
    reported.set(stateLine());
}

void ReplayScene::stepRound() {
    round->update();
}

std::string ReplayScene::stateLine() const {
    return "replay round " + std::to_string(roundIndex + 1) + " of " +
           std::to_string(replay->rounds.size()) + (paused ? ", paused" : ", playing") + " at " +
           speedNames[speed];
}

void ReplayScene::nextRound() {
    if (roundIndex + 1 < replay->rounds.size()) {
        changeScene(std::make_unique<Transition>(
            std::make_unique<ReplayScene>(replay, roundIndex + 1, path, leaveAction)));
    } else {
        runAction(leaveAction, nullptr);
    }
}

void ReplayScene::keyPressed(sf::Keyboard::Key key) {
    switch (key) {
    case sf::Keyboard::Space:
    case sf::Keyboard::P:
        paused = !paused;
        playSound(paused ? "menu/activate" : "menu/deactivate");
        break;
    case sf::Keyboard::Right:
    case sf::Keyboard::Period:
        // Stepping pauses first, as update() takes wanted steps only while paused.
        paused = true;
        ++stepsWanted;
        break;
    case sf::Keyboard::Up:
    case sf::Keyboard::Add:
        // `speed` is an index, held between 0 and the last entry of `speeds`, so further presses
        // at either end change nothing.
        speed = std::min(speed + 1, static_cast<int>(std::size(speeds)) - 1);
        break;
    case sf::Keyboard::Down:
    case sf::Keyboard::Subtract:
        speed = std::max(speed - 1, 0);
        break;
    case sf::Keyboard::N:
    case sf::Keyboard::PageDown:
        nextRound();
        break;
    case sf::Keyboard::K:
        // Needs a file to keep, and works once per scene. When keepReplay() gives no path, nothing
        // changes and K can be tried again.
        if (!path.empty() && !kept) {
            if (const std::optional<std::string> keptPath = keepReplay(path)) {
                path = *keptPath;
                kept = true;
                playSound("menu/activate");
            }
        }
        break;
    default:
        break;
    }
}

// Apart from Back, the buttons go through the matching keys, so both behave alike. The player
// number is ignored, so any controller works.
void ReplayScene::controllerPressed(int, PadInput input) {
    switch (input) {
    case PadInput::Fire:
        keyPressed(sf::Keyboard::Space);
        break;
    case PadInput::Right:
        keyPressed(sf::Keyboard::Right);
        break;
    case PadInput::Up:
        keyPressed(sf::Keyboard::Up);
        break;
    case PadInput::Down:
        keyPressed(sf::Keyboard::Down);
        break;
    case PadInput::Back:
        runAction(leaveAction, nullptr);
        break;
    default:
        break;
    }
}

void ReplayScene::draw(sf::RenderTarget& target) {
    round->draw(target);
    // Back to window pixels, whatever view drawing the round left set; drawLine() places its band
    // by the target's size.
    target.setView(target.getDefaultView());
    std::string line = "Replay  -  " +
                       std::string(replay->match ? "Match, round " : "Quick Play, round ") +
                       std::to_string(roundIndex + 1) + " of " +
                       std::to_string(replay->rounds.size()) + "  -  " + speedNames[speed];
    if (paused) {
        line += "  -  Paused";
    }
    if (kept) {
        line += "  -  Kept";
    }
    drawLine(target, line, 0);
    // At uiScale 1 the band starts 22 + 3 * 12 = 58 pixels above the lower edge.
    drawLine(target, keysHelp,
             static_cast<float>(target.getSize().y) - (lineSize + 3 * lineMargin) * app.uiScale);
}

std::unique_ptr<Scene> watchReplayFile(const std::string& path, const std::string& leaveAction) {
    std::string problem;
    std::optional<Replay> replay = loadReplay(path, problem);
    // A replay without rounds is reset to join the load failures, so one message and one fallback
    // scene serve both.
    if (replay && replay->rounds.empty()) {
        replay.reset();
        problem = "it holds no round";
    }
    if (!replay) {
        std::cerr << "brakmoor: cannot watch the replay \"" << path << "\": " << problem
                  << std::endl;
        return std::make_unique<ReplayRefused>(leaveAction);
    }
    return std::make_unique<ReplayScene>(std::make_shared<const Replay>(std::move(*replay)), 0,
                                         path, leaveAction);
}
