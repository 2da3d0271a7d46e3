#pragma once

// Registers the game's fixed actions: "quick-play", "quick-play-transition",
// "menu", "close-sub", "exit" and "null".
void registerMenuActions();

// Everything the loader builds once the files are loaded: the menus, then
// the fixed actions.
void buildMenusAndActions();
