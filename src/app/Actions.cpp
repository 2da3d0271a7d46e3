/*
 * A global map from names to callables; try_emplace leaves an existing entry alone, so registering
 * a name twice changes nothing.
 */
#include "app/Actions.h"

std::map<std::string, Action> actionRegistry;

void registerAction(const std::string& name, Action action) {
    actionRegistry.try_emplace(name, std::move(action));
}

void runAction(const std::string& name, Scene* invoker) {
    const auto entry = actionRegistry.find(name);
    if (entry != actionRegistry.end()) {
        entry->second(invoker);
    }
}
