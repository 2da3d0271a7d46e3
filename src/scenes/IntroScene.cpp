#include "scenes/IntroScene.h"

#include "app/AppState.h"
#include "app/Sound.h"
#include "assets/Resources.h"
#include "scenes/Logo.h"
#include "scenes/MenuScene.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <algorithm>

namespace {

// The drop: the zoom shrinks by this factor per tick and lands below the floor.
const double zoomDecay = 0.55;
const double landingZoom = 0.05;
const float landingShake = 20.0f;
const float landingShakeFrames = 20.0f;

// The shadow fades from opaque until it drops below the floor, where it rests
// just under it.
const int landedShadowAlpha = 255;
const int shadowFadeStep = 4;
const int shadowFadeFloor = 100;
const int shadowRestAlpha = 99;

const int coverFadeStep = 3;

const sf::Color coverColour(30, 30, 30);
const unsigned promptSize = 48;
const float promptLift = 64.0f;

} // namespace

IntroScene::IntroScene() {
    escapeAction = "exit";
}

void IntroScene::update() {
    if (startDelay > 0) {
        --startDelay;
    } else if (logoZoom > 0) {
        logoZoom *= zoomDecay;
        if (logoZoom < landingZoom) {
            logoZoom = 0;
            shadowAlpha = landedShadowAlpha;
            startShake(landingShake, landingShakeFrames);
        }
    } else if (shadowAlpha > shadowFadeFloor) {
        shadowAlpha -= shadowFadeStep;
        if (shadowAlpha < shadowFadeFloor) {
            shadowAlpha = shadowRestAlpha;
        }
    } else if (holdTicks > 0) {
        --holdTicks;
    } else if (overlayAlpha > 0) {
        overlayAlpha = std::max(overlayAlpha - coverFadeStep, 0);
    }
    reported.set(overlayAlpha == 0 ? "title shown" : "title revealing");
}

void IntroScene::draw(sf::RenderTarget& target) {
    const sf::Vector2f size(target.getSize());

    // The cover does not shake with the view. Once lifted it changes no
    // pixel, and a full-screen blend is dear on a software renderer.
    if (overlayAlpha > 0) {
        const sf::View shakenView = target.getView();
        target.setView(target.getDefaultView());
        sf::RectangleShape cover(size);
        cover.setFillColor(sf::Color(coverColour.r, coverColour.g, coverColour.b, overlayAlpha));
        target.draw(cover);
        target.setView(shakenView);
    }

    // In the cover's colour: it shows only as the cover lifts.
    sf::Text prompt("Press Space to Start", Resources::getFont("clean"), promptSize);
    prompt.setFillColor(coverColour);
    const sf::FloatRect promptBounds = prompt.getLocalBounds();
    prompt.setOrigin(promptBounds.width / 2, promptBounds.height);
    prompt.setPosition(size.x / 2, size.y - promptLift);
    target.draw(prompt);

    if (startDelay > 0) {
        return;
    }
    const sf::Texture& shadowPicture = Resources::getTexture("title-screen/shadow");
    sf::Sprite shadow(shadowPicture);
    shadow.setColor(sf::Color(0, 0, 0, shadowAlpha));
    shadow.setOrigin(logoOrigin(shadowPicture));
    shadow.setPosition(size / 2.0f);
    target.draw(shadow);

    drawLogo(target, size / 2.0f, static_cast<float>(logoZoom + 1));
}

void IntroScene::keyPressed(sf::Keyboard::Key key) {
    if (key != sf::Keyboard::Space && key != sf::Keyboard::Enter) {
        return;
    }
    // The menu's logo starts exactly where this one rests.
    auto menu = std::make_unique<MenuScene>();
    menu->logoPop = 1.0f;
    menu->logoSlide = 0.0f;
    changeScene(std::move(menu));
    playSound("menu/deactivate");
}

void IntroScene::controllerPressed(int, PadInput input) {
    if (input == PadInput::Fire) {
        keyPressed(sf::Keyboard::Space);
    }
}
