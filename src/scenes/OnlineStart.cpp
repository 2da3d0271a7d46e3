#include "scenes/OnlineStart.h"

#include "app/BuildInfo.h"
#include "net/OnlineGame.h"
#include "scenes/JoinScene.h"
#include "scenes/MessageScene.h"
#include "scenes/OnlineLobbyScene.h"
#include "scenes/Transition.h"

#include <iostream>

std::unique_ptr<Scene> hostOnlineGame(std::uint16_t port) {
    std::string error;
    std::unique_ptr<OnlineGame> game = OnlineGame::host(port, gameVersion(), error);
    if (!game) {
        if (error.empty()) {
            error = "port " + std::to_string(port) + " cannot be had";
        }
        std::cerr << "brakmoor: cannot host a game: " << error << std::endl;
        return std::make_unique<MessageScene>("Cannot host a game", error);
    }
    return std::make_unique<Transition>(std::make_unique<OnlineLobbyScene>(std::move(game)));
}

std::unique_ptr<Scene> joinOnlineGame(const std::string& address, JoinAs as) {
    auto scene = std::make_unique<JoinScene>(address);
    scene->as = as;
    if (std::unique_ptr<Scene> lobby =
            JoinScene::joinAddress(address, scene->joinGame, scene->problem)) {
        return lobby;
    }
    return scene;
}
