/*
 * Keeps menus by id and gives each two named actions that reach it through whichever MenuHost
 * invokes them. An id must be defined before getMenu is asked for it, or the lookup throws.
 */
#include "menu/Menu.h"

#include "app/Scene.h"
#include "assets/LookupError.h"

std::map<std::string, Menu> menuRegistry;

void registerMenuAction(const std::string& name, std::function<void(MenuHost&)> action) {
    registerAction(name, [action = std::move(action)](Scene* invoker) {
        if (auto* host = dynamic_cast<MenuHost*>(invoker)) {
            action(*host);
        }
    });
}

void defineMenu(const std::string& id, Menu menu) {
    // A second definition leaves the first menu in place.
    menuRegistry.try_emplace(id, std::move(menu));
    registerMenuAction("menu:" + id, [id](MenuHost& host) { host.showMenu(id); });
    registerMenuAction("sub:" + id, [id](MenuHost& host) { host.openSubmenu(id); });
}

const Menu& getMenu(const std::string& id) {
    const auto entry = menuRegistry.find(id);
    if (entry == menuRegistry.end()) {
        throw LookupError("Menu Not Found", id);
    }
    return entry->second;
}
