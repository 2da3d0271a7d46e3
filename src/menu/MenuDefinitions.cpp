#include "menu/MenuDefinitions.h"

#include "app/AppState.h"
#include "assets/Sound.h"
#include "menu/Menu.h"
#include "scenes/MenuScene.h"
#include "scenes/TankChooseMenuScene.h"
#include "scenes/Transition.h"

namespace {

// Every quick game goes back to a fresh selection when its round is over.
const char* const quickPlayEndAction = "quick-play-transition";
const char* const quickPlayTitle = "Quick Play";

MenuItem action(const char* label, const char* name) {
    return {label, MenuItemKind::Action, name};
}

MenuItem disabled(const char* label, const char* name) {
    return {label, MenuItemKind::Disabled, name};
}

MenuItem toggle(const char* label, const char* setting) {
    return {label, MenuItemKind::Toggle, setting};
}

MenuItem spacer() {
    return {"", MenuItemKind::Spacer, ""};
}

} // namespace

void defineMainMenu() {
    defineMenu("main", Menu{"main menu",
                            {
                                action("Quick Play", "quick-play"),
                                disabled("More Game Modes", "sub:advanced"),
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

void registerMenuActions() {
    // The selection rises from below while the menu slides away.
    registerAction("quick-play", [](MenuScene* scene) {
        scene->pendingScene = new TankChooseMenuScene(quickPlayEndAction, quickPlayTitle, 1);
        scene->closing = true;
    });
    registerAction("quick-play-transition", [](MenuScene*) {
        changeScene(new Transition(new TankChooseMenuScene(quickPlayEndAction, quickPlayTitle, 0)));
    });
    registerAction("menu", [](MenuScene*) { changeScene(new MenuScene()); });
    registerAction("close-sub", [](MenuScene* scene) {
        scene->closing = true;
        playSound("menu/deactivate");
    });
    registerAction("exit", [](MenuScene*) { app.window.close(); });
    registerAction("null", [](MenuScene*) {});
}
