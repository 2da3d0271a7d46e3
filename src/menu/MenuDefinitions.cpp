#include "menu/MenuDefinitions.h"

#include "menu/Menu.h"

namespace {

MenuItem action(const char* label, const char* name) {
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

} // namespace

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

void defineModesMenu() {
    defineMenu("modes", Menu{"More Game Modes",
                             {
                                 action("Back", "close-sub"),
                                 spacer(),
                                 action("Match", "match"),
                                 spacer(),
                                 choice("First to", "match-wins"),
                                 choice("Computer", "cpu-level"),
                                 spacer(),
                                 action("How to Play", "how-to-play"),
                             }});
}

void definePauseMenu() {
    defineMenu("pause", Menu{"Paused",
                             {
                                 action("Resume", "close-sub"),
                                 spacer(),
                                 action("Leave Match", "menu"),
                             }});
}
