#pragma once

#include "app/Scene.h"
#include "net/OnlineGame.h"

#include <cstdint>
#include <memory>
#include <string>

// The ways into an online game, from the menu and from the command line.

// Hosts a game on `port`: the shared join screen, revealed; or, when the
// port cannot be had, a message saying why (and one line on stderr).
std::unique_ptr<Scene> hostOnlineGame(std::uint16_t port);
// Joins the game at `address` ("host[:port][/room]"), to play or to watch:
// the shared join screen, revealed; or the join screen with the address in
// its field and why it did not join under it.
std::unique_ptr<Scene> joinOnlineGame(const std::string& address, JoinAs as = {});
