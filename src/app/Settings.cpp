#include "app/Settings.h"

#include "app/AppState.h"

#include <SFML/System/Sleep.hpp>
#include <fstream>
#include <iostream>

namespace {

const char* const windowTitle = "Brakmoor";
const unsigned windowedWidth = 1280;
const unsigned windowedHeight = 720;
const float uiReferenceWidth = 1280.0f;
// Gives the window system time to settle before the first frame.
const sf::Time windowSettleTime = sf::milliseconds(250);

} // namespace

void loadSettings() {
    app.fullscreenToSave.reset();
    std::ifstream in(settingsFileName);
    if (!in) {
        std::ofstream out(settingsFileName, std::ios::trunc);
        out << "101";
        return;
    }
    // Only the first line counts; a setting whose character is missing keeps
    // its default.
    std::string line;
    std::getline(in, line);
    bool* const fields[] = {&app.fullscreen, &app.showFps, &app.audio};
    for (std::size_t i = 0; i < 3 && i < line.size(); ++i) {
        *fields[i] = line[i] == '1';
    }
}

void overrideFullscreen(bool fullscreen) {
    if (!app.fullscreenToSave) {
        app.fullscreenToSave = app.fullscreen;
    }
    app.fullscreen = fullscreen;
}

void saveSettings() {
    std::ofstream out(settingsFileName, std::ios::trunc);
    if (!out) {
        return;
    }
    const bool fullscreen = app.fullscreenToSave.value_or(app.fullscreen);
    out << (fullscreen ? '1' : '0') << (app.showFps ? '1' : '0') << (app.audio ? '1' : '0');
}

bool getSetting(const std::string& key) {
    if (key == "fullscreen") {
        return app.fullscreen;
    }
    if (key == "audio") {
        return app.audio;
    }
    if (key == "fps") {
        return app.showFps;
    }
    return false;
}

void toggleSetting(const std::string& key) {
    if (key == "fullscreen") {
        app.fullscreen = !app.fullscreen;
        // The player's own choice: from now on the live value is saved.
        app.fullscreenToSave.reset();
        createWindow();
    } else if (key == "audio") {
        app.audio = !app.audio;
    } else if (key == "fps") {
        app.showFps = !app.showFps;
    }
    saveSettings();
}

void createWindow() {
    std::cout << "createWindow();" << std::endl;
    if (!app.window) {
        app.window = std::make_unique<sf::RenderWindow>();
    }
    if (windowIsOpen()) {
        if (app.fullscreen == app.lastWindowFullscreen) {
            return;
        }
        closeWindow();
    }
    app.lastWindowFullscreen = app.fullscreen;
    if (app.fullscreen) {
        app.window->create(sf::VideoMode::getDesktopMode(), windowTitle, sf::Style::None);
    } else {
        app.window->create(sf::VideoMode(windowedWidth, windowedHeight, 32), windowTitle,
                           sf::Style::Default);
    }
    app.window->setKeyRepeatEnabled(false);
    app.uiScale = app.window->getSize().x / uiReferenceWidth;
    sf::sleep(windowSettleTime);
}
