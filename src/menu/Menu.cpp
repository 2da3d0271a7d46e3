#include "menu/Menu.h"

#include "app/LookupError.h"

std::map<std::string, Menu> menuRegistry;
std::map<std::string, MenuAction> actionRegistry;

void registerAction(const std::string& name, MenuAction action) {
    actionRegistry.try_emplace(name, std::move(action));
}

const Menu& getMenu(const std::string& id) {
    const auto entry = menuRegistry.find(id);
    if (entry == menuRegistry.end()) {
        throw LookupError("Menu Not Found", id);
    }
    return entry->second;
}

void runAction(const std::string& name, MenuScene* scene) {
    const auto entry = actionRegistry.find(name);
    if (entry != actionRegistry.end()) {
        entry->second(scene);
    }
}
