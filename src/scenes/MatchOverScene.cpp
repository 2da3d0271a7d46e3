/*
 * Shows the result of a finished match over a darkened window and chooses what comes next. Each
 * update counts a tick, which times the fanfare, the turning tank and the automatic exit; draw
 * reads that count and the match without changing either. Keys, controllers and the timer all end
 * in leave() or watchAgain(), which share the flag `left`, so the scene asks for a successor just
 * once.
 */
#include "scenes/MatchOverScene.h"

#include "app/AppState.h"
#include "app/Colours.h"
#include "app/Sound.h"
#include "assets/Resources.h"
#include "game/Player.h"
#include "scenes/MenuScene.h"
#include "scenes/ReplayScene.h"
#include "scenes/Transition.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>
#include <filesystem>
#include <string>

namespace {

// Long enough to read the scores, short enough not to stall the evening.
const int stayTicks = 8 * 60;
// An alpha of 215 out of 255 lets about 16% of what lies beneath show through.
const sf::Color panelFill(20, 20, 20, 215);
const unsigned headlineSize = 72;
const unsigned scoreSize = 40;
// Grows with the window (by uiScale).
const unsigned hintSize = 28;
const float headlineY = 0.3f; // of the window height
const float scoresY = 0.48f;
const float scoreRowHeight = 52.0f;
const float hintMargin = 48.0f;
const sf::Color hintColour(200, 200, 200);
// Player colours keep their hue; a black outline holds them off the grey
// behind, whatever shows through the panel.
const float nameOutline = 3.0f;
// The champion's tank turns above the headline, magnified.
const float tankY = 0.14f;
const float tankZoom = 2.5f;
// A whole turn would take 720 ticks; in the 480 of stayTicks the tank turns 240 degrees.
const float tankTurn = 0.5f; // degrees per tick

sf::Text centred(const std::string& string, unsigned size, sf::Color colour, float x, float y,
                 float outline = 0) {
    sf::Text text(string, Resources::getFont("clean"), size);
    text.setFillColor(colour);
    text.setOutlineColor(sf::Color::Black);
    text.setOutlineThickness(outline);
    // The bounds of a text rarely start at zero, so their left and top are part of the origin;
    // without them the words would sit off centre.
    const sf::FloatRect bounds = text.getLocalBounds();
    text.setOrigin(bounds.left + bounds.width / 2, bounds.top + bounds.height / 2);
    text.setPosition(x, y);
    return text;
}

} // namespace

std::vector<BannerWord> scoreWords(const Match& match) {
    std::vector<BannerWord> words;
    for (int number = 1; number <= 4; ++number) {
        if (match.inMatch(number)) {
            // Player numbers start at 1 but wins is indexed from 0: player 3's count is wins[2],
            // while the name is looked up by the number itself.
            words.push_back({std::string(playerColourNames[number]) + " " +
                                 std::to_string(match.wins[number - 1]),
                             playerColour(number)});
        }
    }
    return words;
}

MatchOverScene::MatchOverScene(std::shared_ptr<Match> match) : match(std::move(match)) {
    escapeAction = "menu";
}

void MatchOverScene::update() {
    if (everyFrame) {
        everyFrame();
    }
    if (++ticks == 1) {
        playSound("match-end");
    }
    // From tick 480 on this holds at every update; leave() ignores the repeats.
    if (ticks >= stayTicks) {
        leave();
    }
}

void MatchOverScene::keyPressed(sf::Keyboard::Key key) {
    bool fire = key == sf::Keyboard::Space || key == sf::Keyboard::Enter;
    // The fire keys of all four players count, whoever played. Fire is tested before R, so a
    // player who has bound fire to R leaves the scene with it.
    for (int number = 1; number <= 4; ++number) {
        fire = fire || key == boundKeyLayout(number).fire;
    }
    if (fire) {
        playSound("menu/activate");
        leave();
    } else if (key == sf::Keyboard::R) {
        watchAgain();
    }
}

void MatchOverScene::watchAgain() {
    if (left || !match->recording || match->recording->replay.rounds.empty()) {
        return;
    }
    // Set before the change of scene, so that the timer or a later key can't replace the replay
    // with the menu.
    left = true;
    playSound("menu/activate");
    const std::string path =
        app.saveReplays
            ? (std::filesystem::path(replayFolder) / match->recording->fileName).string()
            : std::string();
    // The replay is copied, so the new scene doesn't depend on this match staying alive or
    // unchanged. The path is empty when replays aren't saved.
    changeScene(std::make_unique<Transition>(std::make_unique<ReplayScene>(
        std::make_shared<const Replay>(match->recording->replay), 0, path, "menu")));
}

void MatchOverScene::controllerPressed(int, PadInput input) {
    if (input == PadInput::Fire) {
        playSound("menu/activate");
        leave();
    }
}

void MatchOverScene::leave() {
    if (!left) {
        left = true;
        changeScene(std::make_unique<MenuScene>());
    }
}

void MatchOverScene::draw(sf::RenderTarget& target) {
    const sf::Vector2f size(target.getSize());
    sf::RectangleShape panel(size);
    panel.setFillColor(panelFill);
    target.draw(panel);

    // Zero means there is no champion: no tank is drawn and the headline is a white "Match over".
    const int champion = match->champion();
    if (champion != 0) {
        Player tank;
        tank.number = champion;
        tank.colour = playerColour(champion);
        tank.x = 0;
        tank.y = 0;
        tank.angle = -90 + tankTurn * static_cast<float>(ticks);
        // The tank stands at the origin; the view puts it in place, enlarged.
        sf::View view(sf::Vector2f(0, (0.5f - tankY) * size.y / tankZoom), size / tankZoom);
        // In a window 1000 high the view shows 400 units centred on y = 144, so the origin lands
        // 144 * 2.5 = 360 pixels above the middle, at 140, which is tankY of the height. The old
        // view must come back before the texts, or they would be magnified too.
        const sf::View previous = target.getView();
        target.setView(view);
        tank.draw(target);
        target.setView(previous);
    }
    const std::string headline = champion != 0
                                     ? std::string(playerColourNames[champion]) + " wins the match!"
                                     : "Match over";
    target.draw(centred(headline, headlineSize,
                        champion != 0 ? playerColour(champion) : sf::Color::White, size.x / 2,
                        size.y * headlineY, nameOutline));

    float y = size.y * scoresY;
    for (const BannerWord& word : scoreWords(*match)) {
        target.draw(centred(word.text, scoreSize, word.colour, size.x / 2, y, nameOutline));
        y += scoreRowHeight;
    }
    // Adding 0.5 rounds the size to the nearest whole number: at a uiScale of 1.1, 30.8 becomes 31
    // rather than 30.
    target.draw(centred(match->recording ? "Space or Enter: menu     R: Watch again"
                                         : "Press Space or Enter",
                        static_cast<unsigned>(hintSize * app.uiScale + 0.5f), hintColour,
                        size.x / 2, size.y - hintMargin * app.uiScale));
}
