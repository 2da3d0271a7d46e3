#include "scenes/Transition.h"

#include <SFML/Graphics/RectangleShape.hpp>

namespace {

const sf::Color bandColour(30, 30, 30, 255);
constexpr double curtainFactor = 0.9;
constexpr float zoomFactor = 0.95f;
constexpr float handOverBelow = 0.001f;

} // namespace

Transition::Transition(Scene* next) : next(next) {
    escapeAction = next->escapeAction;
}

Transition::~Transition() {
    // Replaced before the hand-over: the wrapped scene is still ours.
    if (!handedOver) {
        releaseHeldScene(next);
    }
}

bool Transition::nextAlive() const {
    return heldSceneUsable(next, handedOver);
}

void Transition::update() {
    curtain *= curtainFactor;
    zoomRemaining *= zoomFactor;
    if (nextAlive()) {
        next->update();
    }
    if (zoomRemaining < handOverBelow && !handedOver) {
        changeScene(next);
        handedOver = true;
    }
}

void Transition::draw(sf::RenderTarget& target) {
    const sf::Vector2u size = target.getSize();
    sf::RectangleShape band(
        {static_cast<float>(size.x), static_cast<float>(curtain) / 1000.0f * size.y});
    band.setFillColor(bandColour);

    sf::View view = target.getView();
    view.zoom(static_cast<float>(1.0 - zoomRemaining));
    target.setView(view);
    if (nextAlive()) {
        next->draw(target);
    }
    target.setView(target.getDefaultView());
    target.draw(band);
}

void Transition::keyPressed(sf::Keyboard::Key key) {
    if (nextAlive()) {
        next->keyPressed(key);
    }
}

void Transition::keyReleased(sf::Keyboard::Key key) {
    if (nextAlive()) {
        next->keyReleased(key);
    }
}
