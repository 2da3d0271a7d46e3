#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

class MenuScene;

enum class MenuItemKind { Disabled = 0, Action = 1, Spacer = 2, Toggle = 3 };

// One row of a menu. `action` names the action an Action item runs, or the
// setting a Toggle item flips.
struct MenuItem {
    std::string label;
    MenuItemKind kind = MenuItemKind::Spacer;
    std::string action;
};

struct Menu {
    std::string title;
    std::vector<MenuItem> items;
};

// Takes the menu scene it was invoked in, or null outside a menu.
using MenuAction = std::function<void(MenuScene*)>;

// Both registries keep the first definition of a name.
extern std::map<std::string, Menu> menuRegistry;
extern std::map<std::string, MenuAction> actionRegistry;

// Registers `menu` under `id` with its actions "menu:<id>" (show it in the
// invoking scene) and "sub:<id>" (open it as a submenu).
void defineMenu(const std::string& id, Menu menu);
void registerAction(const std::string& name, MenuAction action);
// Raises LookupError "Menu Not Found" for an unknown id.
const Menu& getMenu(const std::string& id);
// Runs the named action; an unknown name does nothing.
void runAction(const std::string& name, MenuScene* scene);
