#pragma once

#include "app/Actions.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Scene;

enum class MenuItemKind {
    Disabled = 0,
    Action = 1,
    Spacer = 2,
    Toggle = 3,
    Choice = 4,
    Binding = 5
};

// One row of a menu. `action` names the action an Action item runs, the
// setting a Toggle item flips, the choice a Choice item steps through, or
// the key ("key:N:C") or button ("pad:N:R") a Binding item waits for. A
// Disabled item with an `action` shows that choice's value beside it.
struct MenuItem {
    std::string label;
    MenuItemKind kind = MenuItemKind::Spacer;
    std::string action;
};

struct Menu {
    std::string title;
    std::vector<MenuItem> items;
};

// What menu actions may do to the scene that shows the menu they were run
// from.
class MenuHost {
public:
    virtual ~MenuHost() = default;
    // Shows menu `id` in place, first item selected.
    virtual void showMenu(const std::string& id) = 0;
    // Opens menu `id` as a submenu layered over this one.
    virtual void openSubmenu(const std::string& id) = 0;
    // Slides this menu away.
    virtual void close() = 0;
    // Slides this menu away while `successor` comes in over it; the
    // successor takes over once the menu is gone.
    virtual void closeInto(std::unique_ptr<Scene> successor) = 0;
};

// Registers an action that works on the menu it is run from. Run from
// anything else (Escape, a finished round) it does nothing.
void registerMenuAction(const std::string& name, std::function<void(MenuHost&)> action);

// Keeps the first definition of an id.
extern std::map<std::string, Menu> menuRegistry;

// Registers `menu` under `id` with its actions "menu:<id>" (show it in the
// invoking menu) and "sub:<id>" (open it as a submenu).
void defineMenu(const std::string& id, Menu menu);
// Raises LookupError "Menu Not Found" for an unknown id.
const Menu& getMenu(const std::string& id);
