#include "scenes/Transition.h"

#include <SFML/Graphics/RectangleShape.hpp>

namespace {

const sf::Color bandColour(30, 30, 30, 255);
constexpr double curtainFactor = 0.9;
// The band's height is kept in thousandths of the target's height.
constexpr float curtainScale = 1000.0f;
constexpr float zoomFactor = 0.95f;
// From 0.5, shrinking by 0.95 a tick, zoomRemaining first falls below this on tick 122.
constexpr float handOverBelow = 0.001f;

} // namespace

Transition::Transition(std::unique_ptr<Scene> next) : next(std::move(next)) {
    // The parameter hides the member and has been moved from, so this-> is needed. The scene
    // passed in must not be null.
    escapeAction = this->next.get()->escapeAction;
}

// Replaced before the hand-over (an Escape action, say): the wrapped scene
// goes with the transition.
Transition::~Transition() = default;

std::string Transition::stateName() const {
    const Scene* wrapped = next.get();
    return "transition to " + (wrapped ? wrapped->stateName() : std::string("none"));
}

void Transition::update() {
    curtain *= curtainFactor;
    zoomRemaining *= zoomFactor;
    if (Scene* wrapped = next.get()) {
        wrapped->update();
    }
    // A successor asked for earlier in this pass (by Escape, say, or by the
    // wrapped scene itself) is what should follow: the hand-over must not
    // replace it.
    if (zoomRemaining < handOverBelow && !successorPending()) {
        next.handOver();
    }
}

void Transition::draw(sf::RenderTarget& target) {
    const sf::Vector2u size = target.getSize();
    sf::RectangleShape band(
        {static_cast<float>(size.x), static_cast<float>(curtain) / curtainScale * size.y});
    band.setFillColor(bandColour);

    sf::View view = target.getView();
    // A factor below 1 shows a smaller area, so things look larger: with 0.5 remaining, everything
    // is twice its size.
    view.zoom(static_cast<float>(1.0 - zoomRemaining));
    target.setView(view);
    if (Scene* wrapped = next.get()) {
        wrapped->draw(target);
    }
    // The band is sized in target pixels, so the zoomed view must be gone before it is drawn.
    target.setView(target.getDefaultView());
    target.draw(band);
}

void Transition::keyPressed(sf::Keyboard::Key key) {
    if (Scene* wrapped = next.get()) {
        wrapped->keyPressed(key);
    }
}

void Transition::textEntered(std::uint32_t codepoint) {
    if (Scene* wrapped = next.get()) {
        wrapped->textEntered(codepoint);
    }
}

void Transition::keyReleased(sf::Keyboard::Key key) {
    if (Scene* wrapped = next.get()) {
        wrapped->keyReleased(key);
    }
}

void Transition::controllerPressed(int player, PadInput input) {
    if (Scene* wrapped = next.get()) {
        wrapped->controllerPressed(player, input);
    }
}

void Transition::controllerReleased(int player, PadInput input) {
    if (Scene* wrapped = next.get()) {
        wrapped->controllerReleased(player, input);
    }
}
