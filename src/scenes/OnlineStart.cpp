#include "scenes/OnlineStart.h"

#include "app/BuildInfo.h"
#include "net/OnlineGame.h"
#include "net/PortMapping.h"
#include "scenes/JoinScene.h"
#include "scenes/MessageScene.h"
#include "scenes/OnlineLobbyScene.h"
#include "scenes/Transition.h"

#include <cstdlib>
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
    // Friends outside this network can only reach it through the router.
    // Tests name a router of their own to ask instead of searching the
    // network for one.
    const char* router = std::getenv(routerUrlVariable);
    game->portMapping = std::make_unique<PortMapping>(game->port(), router ? router : "");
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
