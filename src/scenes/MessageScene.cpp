/*
 * Draws a fixed-size panel with a heading, a line and a key hint that slides up into the middle of
 * the window, and replaces itself with a new main menu when dismissed. Each update shrinks the
 * slide offset and reports the text; draw turns the offset into a position. Space, Enter and a
 * controller's fire button go through leave(), while Escape is left to the escape action set in
 * the constructor.
 */
#include "scenes/MessageScene.h"

#include "app/Sound.h"
#include "assets/Resources.h"
#include "scenes/MenuScene.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>
#include <memory>

namespace {

// The look of a submenu's panel, sized to its words.
const float panelWidth = 900.0f;
const float panelHeight = 300.0f;
const float panelOutline = 10.0f;
const sf::Color panelFill(50, 50, 50);
const sf::Color panelEdge(30, 30, 30);
const sf::Color hintColour(150, 150, 150);
const unsigned headingSize = 72;
const unsigned lineSize = 32;
const unsigned hintSize = 26;
const float headingTop = 20.0f;
const float lineTop = 140.0f;
const float hintTop = 230.0f;
const float textMargin = 24.0f;
// Share of the offset kept per update: from 1, about 0.1 is left after 18 updates.
const float slideDecay = 0.88f;

// Centred on `x`, narrowed to `room` when it is wider.
void drawCentred(sf::RenderTarget& target, sf::Text& text, float x, float y, float room) {
    const float width = text.getLocalBounds().width;
    // The origin is in unscaled text units, so scaling squeezes the text about its middle: a width
    // of 1704 in a room of 852 gets 0.5 and stays centred on `x`.
    text.setOrigin(width / 2, 0);
    if (width > room) {
        text.setScale(room / width, 1.0f);
    }
    text.setPosition(x, y);
    target.draw(text);
}

} // namespace

MessageScene::MessageScene(std::string heading, std::string line)
    : heading(std::move(heading)), line(std::move(line)) {
    escapeAction = "menu";
}

void MessageScene::update() {
    panelSlide *= slideDecay;
    reported.set("message " + heading + ": " + line);
}

void MessageScene::draw(sf::RenderTarget& target) {
    const sf::Vector2f size(target.getSize());
    // Within draw, `left` is the panel's edge and hides the member flag of that name.
    const float left = size.x / 2 - panelWidth / 2;
    const float top = size.y / 2 - panelHeight / 2 + size.y * panelSlide;
    sf::RectangleShape panel({panelWidth, panelHeight});
    panel.setPosition(left, top);
    panel.setFillColor(panelFill);
    panel.setOutlineThickness(panelOutline);
    panel.setOutlineColor(panelEdge);
    target.draw(panel);

    const sf::Font& font = Resources::getFont("clean");
    const float room = panelWidth - 2 * textMargin;
    sf::Text title(heading, font, headingSize);
    drawCentred(target, title, size.x / 2, top + headingTop, room);
    sf::Text words(line, font, lineSize);
    drawCentred(target, words, size.x / 2, top + lineTop, room);
    sf::Text hint("Enter or Escape: back to the menu", font, hintSize);
    hint.setFillColor(hintColour);
    drawCentred(target, hint, size.x / 2, top + hintTop, room);
}

void MessageScene::keyPressed(sf::Keyboard::Key key) {
    // Escape runs the escape action, which leads to the menu already.
    if (key == sf::Keyboard::Space || key == sf::Keyboard::Enter) {
        leave();
    }
}

void MessageScene::controllerPressed(int, PadInput input) {
    if (input == PadInput::Fire) {
        leave();
    }
}

void MessageScene::leave() {
    // Further presses before the scene is replaced must not play the sound or build a menu again.
    if (left) {
        return;
    }
    left = true;
    playSound("menu/deactivate");
    changeScene(std::make_unique<MenuScene>());
}
