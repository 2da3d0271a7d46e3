#pragma once

#include <string>

// The settings file, in the working directory: three characters '0'/'1' for
// full screen, the frame-rate overlay and sound.
inline constexpr const char* settingsFileName = "config";

void loadSettings();
// Full screen or not for this run only: until the player toggles full screen,
// saving writes the value the file had.
void overrideFullscreen(bool fullscreen);
void saveSettings();
// "fullscreen", "fps" or "audio"; any other key is false.
bool getSetting(const std::string& key);
// Flips a setting, applies it and saves the file.
void toggleSetting(const std::string& key);

// Opens the window, or re-opens it when full-screen mode has changed.
void createWindow();
