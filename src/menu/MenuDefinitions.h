#pragma once

// The game's menus, as data, built once at start-up in this order. The
// fixed actions their items name create scenes and are registered by the
// scenes (registerMenuActions).
void defineMainMenu();
void defineOptionsMenu();
// Controls and one page of it per player; the Accessibility options.
void defineControlsMenus();
void defineAccessibilityMenu();
void defineAdvancedMenu();
void defineModesMenu();
// Hosting or joining a game over the network.
void defineOnlineMenu();
void definePauseMenu();
