#pragma once

#include <string>

// Tells the player why the game cannot go on: "brakmoor: <message>" on
// standard error and, on Windows, where a game started from the desktop has
// no console to show it, in a message box as well.
void reportFatal(const std::string& message);

// Lets go of any console the process was given before it exits (Windows);
// nothing elsewhere.
void releaseConsole();
