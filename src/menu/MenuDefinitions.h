#pragma once

// The game's menus and fixed actions, built once at start-up by the asset
// loader, in this order.
void defineMainMenu();
void defineOptionsMenu();
void defineAdvancedMenu();
void registerMenuActions();
