#include "scenes/MenuActions.h"

#include "app/AppState.h"
#include "app/Bindings.h"
#include "app/Sound.h"
#include "menu/Menu.h"
#include "menu/MenuDefinitions.h"
#include "scenes/HowToPlayScene.h"
#include "scenes/MenuScene.h"
#include "scenes/TankChooseMenuScene.h"
#include "scenes/Transition.h"

#include <string>

namespace {

// Every quick game goes back to a fresh selection when its round is over.
const char* const quickPlayEndAction = "quick-play-transition";
const char* const quickPlayTitle = "Quick Play";

} // namespace

void registerMenuActions() {
    // The selection rises from below while the menu slides away.
    registerMenuAction("quick-play", [](MenuHost& menu) {
        menu.closeInto(
            std::make_unique<TankChooseMenuScene>(quickPlayEndAction, quickPlayTitle, 1));
    });
    // A match starts on its join screen, like Quick Play, for the number of
    // wins chosen in More Game Modes.
    registerMenuAction("match", [](MenuHost& menu) {
        menu.closeInto(
            std::make_unique<TankChooseMenuScene>(std::make_shared<Match>(app.matchWins), 1));
    });
    registerMenuAction("how-to-play",
                       [](MenuHost& menu) { menu.closeInto(std::make_unique<HowToPlayScene>()); });
    registerAction("quick-play-transition", [](Scene*) {
        changeScene(std::make_unique<Transition>(
            std::make_unique<TankChooseMenuScene>(quickPlayEndAction, quickPlayTitle, 0)));
    });
    registerAction("menu", [](Scene*) { changeScene(std::make_unique<MenuScene>()); });
    registerMenuAction("close-sub", [](MenuHost& menu) {
        menu.close();
        playSound("menu/deactivate");
    });
    for (int number = 1; number <= 4; ++number) {
        registerMenuAction("reset-controls-" + std::to_string(number), [number](MenuHost&) {
            resetPlayer(app.bindings, number);
            saveBindings();
        });
    }
    registerMenuAction("reset-controls-all", [](MenuHost&) {
        choosePreset(app.bindings, app.bindings.preset);
        saveBindings();
    });
    registerAction("exit", [](Scene*) { closeWindow(); });
    registerAction("null", [](Scene*) {});
}

void buildMenusAndActions() {
    defineMainMenu();
    defineOptionsMenu();
    defineControlsMenus();
    defineAccessibilityMenu();
    defineAdvancedMenu();
    defineModesMenu();
    definePauseMenu();
    registerMenuActions();
}
