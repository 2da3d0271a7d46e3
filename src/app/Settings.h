#pragma once

#include <cstddef>
#include <string>

// The settings file, in the working directory: a first line of three
// characters '0'/'1' for full screen, the frame-rate overlay and sound, and
// the choices after them; then, one a line, "joinN ADDRESS" for the
// addresses last joined (older games read only the first line).
inline constexpr const char* settingsFileName = "config";

void loadSettings();
// Full screen or not for this run only: until the player toggles full screen,
// saving writes the value the file had.
void overrideFullscreen(bool fullscreen);
void saveSettings();
// "fullscreen", "fps", "audio" or "tank-marks"; any other key is false.
bool getSetting(const std::string& key);
// Flips a setting, applies it and saves the file.
void toggleSetting(const std::string& key);

// Settings with more than two values, shown by name: "match-wins" (3, 5 or
// 10 round wins), "cpu-level" (Easy, Normal, Hard), "board" (Classic, Fill
// screen), "volume" (0 % to 100 % in tens), "colours" (a palette name) and
// the bindings (bindingChoice). Any other key shows nothing.
std::string getChoice(const std::string& key);
// Moves a choice `step` values on (-1 goes back; past the last comes the
// first) and saves the file.
void cycleChoice(const std::string& key, int step = 1);

// What the bindings show and step as choices: "key:N:C" is player N's
// control C (0..4) by key name, "pad:N:R" the button of pad role R,
// "key-preset" the first player's preset, "keys-held" the keys held now.
std::string bindingChoice(const std::string& key);
// Steps "key-preset" and saves the bindings; other keys do nothing.
void cycleBindingChoice(const std::string& key, int step);

// The palettes, by name: the classic colours and the colour-blind safe ones.
inline constexpr const char* paletteNames[] = {"Classic", "Colour-blind safe"};

// The choices a match length can take, and the names of the computer's levels.
inline constexpr int matchWinChoices[] = {3, 5, 10};
inline constexpr const char* cpuLevelNames[] = {"Easy", "Normal", "Hard"};
inline constexpr const char* boardModeNames[] = {"Classic", "Fill screen"};

// How many joined addresses are remembered, and how long one may be (a host
// name of 253 characters, a colon and a port).
inline constexpr std::size_t rememberedAddressCount = 5;
inline constexpr std::size_t addressTextLimit = 259;
// Puts `address` first among the remembered ones (once), forgets the
// oldest beyond five and saves the file.
void rememberJoinedAddress(const std::string& address);

// Opens the window, or re-opens it when full-screen mode has changed.
void createWindow();
