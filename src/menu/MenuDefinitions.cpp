/*
 * Builds the menus as plain data: small helpers make the common kinds of row, and the define
 * functions pass a title and rows to defineMenu under an id. Menus refer to one another only by
 * action name: a row naming "sub:options" opens the menu defined as "options", because defineMenu
 * registers that name. A changed id must therefore be changed in the rows that name it too. The
 * player pages under Controls are computed from the binding tables instead of being written out.
 */
#include "menu/MenuDefinitions.h"

#include "app/Bindings.h"
#include "menu/Menu.h"

#include <string>

namespace {

MenuItem action(const std::string& label, const std::string& name) {
    return {label, MenuItemKind::Action, name};
}

MenuItem toggle(const char* label, const char* setting) {
    return {label, MenuItemKind::Toggle, setting};
}

MenuItem choice(const char* label, const char* setting) {
    return {label, MenuItemKind::Choice, setting};
}

MenuItem spacer() {
    return {"", MenuItemKind::Spacer, ""};
}

// The caller passes the finished slot name, so the key and pad formats are known only to
// playerControls.
MenuItem binding(const std::string& label, const std::string& slot) {
    return {label, MenuItemKind::Binding, slot};
}

// One player's page of Controls.
Menu playerControls(int number, const char* colour) {
    // Player 1 with "Red" gives the title "Red (1)", the same text as the row in Controls that
    // opens the page.
    Menu menu{std::string(colour) + " (" + std::to_string(number) + ")",
              {action("Back", "close-sub"), spacer()}};
    // The loop index becomes the control number in the slot name, so player 2's first control is
    // "key:2:0". Players count from 1 and controls from 0. Reordering boundControlLabels would put
    // labels beside different slots.
    for (int control = 0; control < boundControlCount; ++control) {
        menu.items.push_back(
            binding(boundControlLabels[control],
                    "key:" + std::to_string(number) + ":" + std::to_string(control)));
    }
    menu.items.push_back(spacer());
    // Pad roles are numbered the same way: player 2's second role is "pad:2:1".
    for (int role = 0; role < padRoleCount; ++role) {
        menu.items.push_back(binding(padRoleLabels[role],
                                     "pad:" + std::to_string(number) + ":" + std::to_string(role)));
    }
    // Gives each player a separate action name, "reset-controls-2" for player 2, beside the
    // "reset-controls-all" of the Controls page.
    menu.items.push_back(action("Reset", "reset-controls-" + std::to_string(number)));
    return menu;
}

} // namespace

// Rows hold only names, so this menu can be defined before the "modes" and "options" menus it
// opens.
void defineMainMenu() {
    defineMenu("main", Menu{"main menu",
                            {
                                action("Quick Play", "quick-play"),
                                action("More Game Modes", "sub:modes"),
                                spacer(),
                                action("Options", "sub:options"),
                                spacer(),
                                action("Exit", "exit"),
                            }});
}

void defineOptionsMenu() {
    defineMenu("options", Menu{"Options",
                               {
                                   action("Back", "close-sub"),
                                   spacer(),
                                   toggle("Fullscreen", "fullscreen"),
                                   toggle("FPS", "fps"),
                                   toggle("Sounds", "audio"),
                                   choice("Board", "board"),
                                   choice("Volume", "volume"),
                                   spacer(),
                                   action("Controls", "sub:controls"),
                                   action("Accessibility", "sub:accessibility"),
                               }});
}

// Defines the Controls page and the four player pages it opens. The numbered rows, the colours
// array and the loop's range must agree, so a change in the number of players touches all three.
void defineControlsMenus() {
    // The "Key test" row is written out because no helper makes a Disabled item. Its "keys-held"
    // names the choice whose value is shown beside the label.
    defineMenu("controls", Menu{"Controls",
                                {
                                    action("Back", "close-sub"),
                                    spacer(),
                                    action("Red (1)", "sub:controls-1"),
                                    action("Green (2)", "sub:controls-2"),
                                    action("Blue (3)", "sub:controls-3"),
                                    action("Purple (4)", "sub:controls-4"),
                                    spacer(),
                                    choice("Keyboard", "key-preset"),
                                    action("Reset all", "reset-controls-all"),
                                    spacer(),
                                    {"Key test", MenuItemKind::Disabled, "keys-held"},
                                }});
    // Must keep the order of the coloured rows above, because position decides the player: number
    // 3 takes colours[2], "Blue", and defines "controls-3".
    const char* const colours[] = {"Red", "Green", "Blue", "Purple"};
    for (int number = 1; number <= 4; ++number) {
        defineMenu("controls-" + std::to_string(number),
                   playerControls(number, colours[number - 1]));
    }
}

void defineAccessibilityMenu() {
    defineMenu("accessibility", Menu{"Accessibility",
                                     {
                                         action("Back", "close-sub"),
                                         spacer(),
                                         toggle("Tank marks", "tank-marks"),
                                         choice("Colours", "colours"),
                                     }});
}

void defineAdvancedMenu() {
    defineMenu("advanced", Menu{"Advanced",
                                {
                                    action("Back", "close-sub"),
                                    spacer(),
                                    action("Speed Powerup", "null"),
                                    action("Rapid Fire Powerup", "null"),
                                    action("Large Bullet Powerup", "null"),
                                    spacer(),
                                    // No such action yet: activating it only clicks.
                                    action("PLAY", "start-advanced-game"),
                                }});
}

// The two choice rows sit on the same page as the "match" action, so those settings can be stepped
// through without opening another menu.
void defineModesMenu() {
    defineMenu("modes", Menu{"More Game Modes",
                             {
                                 action("Back", "close-sub"),
                                 spacer(),
                                 action("Match", "match"),
                                 action("Replays", "replays"),
                                 spacer(),
                                 choice("First to", "match-wins"),
                                 choice("Computer", "cpu-level"),
                                 spacer(),
                                 action("How to Play", "how-to-play"),
                                 spacer(),
                                 action("Online", "sub:online"),
                             }});
}

// defineMenu registers only "menu:online" and "sub:online" here. The names in the host and join
// rows need registering separately.
void defineOnlineMenu() {
    defineMenu("online", Menu{"Online",
                              {
                                  action("Back", "close-sub"),
                                  spacer(),
                                  action("Host a game", "host-online"),
                                  action("Join a game", "join-online"),
                              }});
}

// Resume runs the same "close-sub" action as the Back rows of the other menus. "menu" in the last
// row is a name of its own, distinct from the "menu:pause" that defineMenu registers for this
// page.
void definePauseMenu() {
    defineMenu("pause", Menu{"Paused",
                             {
                                 action("Resume", "close-sub"),
                                 spacer(),
                                 action("Leave Match", "menu"),
                             }});
}
