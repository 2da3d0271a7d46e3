#include "scenes/OnlineLobbyScene.h"

#include "net/OnlineGame.h"

OnlineLobbyScene::OnlineLobbyScene(std::shared_ptr<OnlineGame> online)
    : online(std::move(online)) {}

OnlineLobbyScene::~OnlineLobbyScene() = default;

void OnlineLobbyScene::update() {
    online->service();
}

void OnlineLobbyScene::draw(sf::RenderTarget&) {}

void OnlineLobbyScene::keyPressed(sf::Keyboard::Key) {}
