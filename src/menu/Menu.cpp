#include "menu/Menu.h"

#include "app/LookupError.h"
#include "scenes/MenuScene.h"

std::map<std::string, Menu> menuRegistry;
std::map<std::string, MenuAction> actionRegistry;

void defineMenu(const std::string& id, Menu menu) {
    menuRegistry.try_emplace(id, std::move(menu));
    registerAction("menu:" + id, [id](MenuScene* scene) {
        scene->menu = &getMenu(id);
        scene->selected = 0;
    });
    registerAction("sub:" + id, [id](MenuScene* scene) { scene->openSubmenu(id); });
}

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
