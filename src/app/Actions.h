#pragma once

#include <functional>
#include <map>
#include <string>

class Scene;

// The game's small command bus: named actions that menu items run, that
// Escape runs as the current scene's escape action, and that a finished
// round runs as its match-end action. The invoker is the scene a menu item
// was activated in, or null.
using Action = std::function<void(Scene* invoker)>;

// Keeps the first registration of a name.
extern std::map<std::string, Action> actionRegistry;

void registerAction(const std::string& name, Action action);
// Runs the named action; an unknown name does nothing.
void runAction(const std::string& name, Scene* invoker);
