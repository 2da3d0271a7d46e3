#include "scenes/MenuActions.h"

#include "app/AppState.h"
#include "app/Bindings.h"
#include "app/Sound.h"
#include "game/Player.h"
#include "game/ReplayFiles.h"
#include "menu/Menu.h"
#include "menu/MenuDefinitions.h"
#include "net/NetLink.h"
#include "scenes/HowToPlayScene.h"
#include "scenes/JoinScene.h"
#include "scenes/MenuScene.h"
#include "scenes/OnlineStart.h"
#include "scenes/ReplayScene.h"
#include "scenes/TankChooseMenuScene.h"
#include "scenes/Transition.h"

#include <ctime>
#include <string>
#include <vector>

namespace {

// Every quick game goes back to a fresh selection when its round is over.
const char* const quickPlayEndAction = "quick-play-transition";
const char* const quickPlayTitle = "Quick Play";

// The Replays menu shows the newest few; their files, in the order shown,
// while it is open.
constexpr int replaysListed = 10;
std::vector<std::string> listedReplays;

// "17 Dec 14:05  Match  3P  Red", in local time.
std::string replayLabel(const ReplayListing& listing) {
    const std::time_t time = static_cast<std::time_t>(listing.replay.date);
    std::tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &time);
#else
    localtime_r(&time, &parts);
#endif
    char date[32];
    std::strftime(date, sizeof date, "%d %b %H:%M", &parts);
    const int winner = listing.replay.winner();
    return std::string(date) + "  " + (listing.replay.match ? "Match" : "Quick Play") + "  " +
           std::to_string(listing.replay.players()) + "P  " +
           (winner < 1 ? std::string("Draw") : std::string(playerColourNames[winner])) +
           (listing.kept ? "  kept" : "");
}

// Lists the replays on disk afresh as the Replays menu.
void defineReplaysMenu() {
    Menu menu{"Replays", {{"Back", MenuItemKind::Action, "close-sub"}, {}}};
    listedReplays.clear();
    for (const ReplayListing& listing : listReplays()) {
        if (static_cast<int>(listedReplays.size()) == replaysListed) {
            break;
        }
        menu.items.push_back({replayLabel(listing), MenuItemKind::Action,
                              "watch-replay-" + std::to_string(listedReplays.size())});
        listedReplays.push_back(listing.path);
    }
    if (listedReplays.empty()) {
        menu.items.push_back({"No replays yet: play a round", MenuItemKind::Disabled, ""});
    }
    menuRegistry["replays"] = std::move(menu);
}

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
    // Hosting goes straight to the shared join screen; joining asks where.
    registerMenuAction("host-online", [](MenuHost&) { changeScene(hostOnlineGame(defaultPort)); });
    registerMenuAction("join-online",
                       [](MenuHost& menu) { menu.closeInto(std::make_unique<JoinScene>()); });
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
    registerMenuAction("replays", [](MenuHost& menu) {
        defineReplaysMenu();
        menu.openSubmenu("replays");
    });
    for (int shown = 0; shown < replaysListed; ++shown) {
        registerMenuAction("watch-replay-" + std::to_string(shown), [shown](MenuHost& menu) {
            if (static_cast<std::size_t>(shown) < listedReplays.size()) {
                menu.closeInto(watchReplayFile(listedReplays[shown], "menu"));
            }
        });
    }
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
    defineOnlineMenu();
    definePauseMenu();
    registerMenuActions();
}
