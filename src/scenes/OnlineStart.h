#pragma once

#include "app/Scene.h"
#include "net/OnlineGame.h"

#include <cstdint>
#include <memory>
#include <string>

// The ways into an online game, from the menu and from the command line.

// The environment variable naming the device description of the router a
// hosting game asks to forward its port, instead of searching the local
// network for one (tests point it at a router of their own).
constexpr const char* routerUrlVariable = "BRAKMOOR_ROUTER_URL";

// Hosts a game on `port`: the shared join screen, revealed, while the router
// is asked to forward the port; or, when the port cannot be had, a message
// saying why (and one line on stderr).
std::unique_ptr<Scene> hostOnlineGame(std::uint16_t port);
// Joins the game at `address` ("host[:port][/room]"), to play or to watch:
// the shared join screen, revealed; or the join screen with the address in
// its field and why it did not join under it.
std::unique_ptr<Scene> joinOnlineGame(const std::string& address, JoinAs as = {});
