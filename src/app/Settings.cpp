#include "app/Settings.h"

#include "app/AppState.h"
#include "app/Bindings.h"
#include "app/Display.h"
#include "app/StateReport.h"
#include "assets/Files.h"

#include <SFML/System/Sleep.hpp>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>

namespace {

const char* const windowTitle = "Brakmoor";
const unsigned windowedWidth = 1280;
const unsigned windowedHeight = 720;
const unsigned windowedBitsPerPixel = 32;
const float uiReferenceWidth = 1280.0f;
// Gives the window system time to settle before the first frame.
const sf::Time windowSettleTime = sf::milliseconds(250);

// The file starts with the three switches, as it always has; the choices
// follow (two digits of match wins, one of the computer's level, then one
// of the board: '1' fills the screen), written only when one of them
// differs from its default, so a file of three characters means what it
// always meant and older games, which read only the characters they know,
// still read ours. After them come two digits of volume (tens of per cent),
// then the tank marks and the palette ('1' for marks on and the colour-blind
// safe one).
const std::size_t switchCount = 3;
const int defaultMatchWins = 5;
const int defaultCpuLevel = 1;
const int cpuLevelCount = 3;
const int defaultVolume = 10;
const std::size_t volumeAt = 7;
const std::size_t tankMarksAt = 9;
const std::size_t paletteAt = 10;
const char* const defaultSwitches = "101";
// The first line is a few characters; more is no settings file of ours.
const std::size_t firstLineLimit = 64;
// The remembered addresses follow it, one a line: "join1 host:port".
const char* const joinKey = "join";
const std::size_t fileLimit = firstLineLimit + rememberedAddressCount * (addressTextLimit + 8);

// What an address may hold as the file keeps it: the characters of host
// names, dotted numbers and a port. Anything else is a damaged line.
bool plausibleAddress(const std::string& text) {
    if (text.empty() || text.size() > addressTextLimit) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':';
    });
}

// The lines after the first: "joinN ADDRESS" for N from 1, in any order.
// A line with another key, a number out of range, a number given twice, an
// address already listed or one that cannot be an address is skipped.
std::vector<std::string> readJoinedAddresses(const std::string& text) {
    std::vector<std::string> bySlot(rememberedAddressCount);
    std::size_t start = text.find('\n');
    while (start != std::string::npos) {
        ++start;
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        start = end;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        const std::size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        if (space == std::string::npos || key.size() != std::strlen(joinKey) + 1 ||
            key.compare(0, std::strlen(joinKey), joinKey) != 0) {
            continue;
        }
        const int slot = key.back() - '1';
        const std::string address = line.substr(space + 1);
        if (slot < 0 || slot >= static_cast<int>(rememberedAddressCount) || !bySlot[slot].empty() ||
            !plausibleAddress(address)) {
            continue;
        }
        bySlot[slot] = address;
    }
    std::vector<std::string> addresses;
    for (const std::string& address : bySlot) {
        if (!address.empty() &&
            std::find(addresses.begin(), addresses.end(), address) == addresses.end()) {
            addresses.push_back(address);
        }
    }
    return addresses;
}

bool validMatchWins(int wins) {
    for (int choice : matchWinChoices) {
        if (wins == choice) {
            return true;
        }
    }
    return false;
}

void readChoices(const std::string& line) {
    // A file without them (or with a value the game does not offer) means
    // the defaults, whatever was read before.
    app.matchWins = defaultMatchWins;
    app.cpuLevel = defaultCpuLevel;
    app.fillBoard = false;
    bool winsRead = false;
    if (line.size() >= switchCount + 2 && std::isdigit(static_cast<unsigned char>(line[3])) &&
        std::isdigit(static_cast<unsigned char>(line[4]))) {
        const int wins = (line[3] - '0') * 10 + (line[4] - '0');
        if (validMatchWins(wins)) {
            app.matchWins = wins;
            winsRead = true;
        }
    }
    bool levelRead = false;
    if (line.size() >= switchCount + 3 && line[5] >= '0' && line[5] < '0' + cpuLevelCount) {
        app.cpuLevel = line[5] - '0';
        levelRead = true;
    }
    app.volume = defaultVolume;
    app.tankMarks = false;
    app.safeColours = false;
    if (line.size() >= volumeAt + 2 && std::isdigit(static_cast<unsigned char>(line[volumeAt])) &&
        std::isdigit(static_cast<unsigned char>(line[volumeAt + 1]))) {
        const int volume = (line[volumeAt] - '0') * 10 + (line[volumeAt + 1] - '0');
        if (volume <= defaultVolume) {
            app.volume = volume;
        }
    }
    app.tankMarks = line.size() > tankMarksAt && line[tankMarksAt] == '1';
    app.safeColours = line.size() > paletteAt && line[paletteAt] == '1';
    // The board's character is ours only behind choices we wrote.
    app.fillBoard = winsRead && levelRead && line.size() >= switchCount + 4 && line[6] == '1';
}

// The first line as the game wrote it. Editors on Windows put a byte-order
// mark in front and a carriage return or spaces behind; read as they stand,
// the mark would turn every switch off and the next save would keep that.
std::string firstLineOf(std::string text) {
    const std::string byteOrderMark = "\xEF\xBB\xBF";
    if (text.compare(0, byteOrderMark.size(), byteOrderMark) == 0) {
        text.erase(0, byteOrderMark.size());
    }
    text.erase(std::min(text.find('\n'), text.size()));
    // Carriage returns at the end belong to the line end; spaces there
    // are dropped only past the switches, where they mean nothing (in a
    // switch's place a space means off).
    const auto trailing = [&text] {
        const char last = text.back();
        return last == '\r' || (text.size() > switchCount && (last == ' ' || last == '\t'));
    };
    while (!text.empty() && trailing()) {
        text.pop_back();
    }
    return text;
}

// Written in place of the file; a failed write leaves the old one.
void writeSettingsFile(const std::string& contents) {
    std::string failure;
    if (!replaceFileContents(settingsFileName, contents, failure)) {
        std::cerr << "brakmoor: could not save the settings in \"" << settingsFileName
                  << "\": " << failure << std::endl;
    }
}

} // namespace

void loadSettings() {
    app.fullscreenToSave.reset();
    std::error_code error;
    if (!std::filesystem::exists(settingsFileName, error)) {
        writeSettingsFile(std::string(defaultSwitches));
        return;
    }
    // Only the first line counts; a setting whose character is missing keeps
    // its default. Anything but a regular file (a pipe, a device) reads as
    // empty and is left as it is.
    const std::string text = readRegularFile(settingsFileName, fileLimit).value_or("");
    const std::string line = firstLineOf(text.substr(0, firstLineLimit));
    bool* const fields[] = {&app.fullscreen, &app.showFps, &app.audio};
    for (std::size_t i = 0; i < switchCount && i < line.size(); ++i) {
        *fields[i] = line[i] == '1';
    }
    readChoices(line);
    app.joinedAddresses = readJoinedAddresses(text);
}

void overrideFullscreen(bool fullscreen) {
    if (!app.fullscreenToSave) {
        app.fullscreenToSave = app.fullscreen;
    }
    app.fullscreen = fullscreen;
}

void saveSettings() {
    const bool fullscreen = app.fullscreenToSave.value_or(app.fullscreen);
    std::string contents = {fullscreen ? '1' : '0', app.showFps ? '1' : '0', app.audio ? '1' : '0'};
    const bool later = app.volume != defaultVolume || app.tankMarks || app.safeColours;
    if (later || app.matchWins != defaultMatchWins || app.cpuLevel != defaultCpuLevel ||
        app.fillBoard) {
        contents += std::to_string(app.matchWins / 10) + std::to_string(app.matchWins % 10) +
                    std::to_string(app.cpuLevel);
    }
    if (later || app.fillBoard) {
        contents += app.fillBoard ? '1' : '0';
    }
    if (later) {
        contents += std::to_string(app.volume / 10) + std::to_string(app.volume % 10) +
                    (app.tankMarks ? '1' : '0') + (app.safeColours ? '1' : '0');
    }
    for (std::size_t i = 0; i < app.joinedAddresses.size() && i < rememberedAddressCount; ++i) {
        contents +=
            '\n' + std::string(joinKey) + std::to_string(i + 1) + ' ' + app.joinedAddresses[i];
    }
    writeSettingsFile(contents);
}

void rememberJoinedAddress(const std::string& address) {
    std::vector<std::string>& list = app.joinedAddresses;
    list.erase(std::remove(list.begin(), list.end(), address), list.end());
    list.insert(list.begin(), address);
    if (list.size() > rememberedAddressCount) {
        list.resize(rememberedAddressCount);
    }
    saveSettings();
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
    if (key == "tank-marks") {
        return app.tankMarks;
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
    } else if (key == "tank-marks") {
        app.tankMarks = !app.tankMarks;
    }
    saveSettings();
}

std::string getChoice(const std::string& key) {
    if (key == "match-wins") {
        return std::to_string(app.matchWins);
    }
    if (key == "cpu-level") {
        return cpuLevelNames[app.cpuLevel];
    }
    if (key == "board") {
        return boardModeNames[app.fillBoard ? 1 : 0];
    }
    if (key == "volume") {
        return std::to_string(app.volume * 10) + " %";
    }
    if (key == "colours") {
        return paletteNames[app.safeColours ? 1 : 0];
    }
    return bindingChoice(key);
}

void cycleChoice(const std::string& key, int step) {
    const auto wrap = [](int index, int count) { return ((index % count) + count) % count; };
    if (key == "match-wins") {
        const int count = static_cast<int>(std::size(matchWinChoices));
        int current = 0;
        for (int i = 0; i < count; ++i) {
            if (matchWinChoices[i] == app.matchWins) {
                current = i;
            }
        }
        app.matchWins = matchWinChoices[wrap(current + step, count)];
    } else if (key == "cpu-level") {
        app.cpuLevel = wrap(app.cpuLevel + step, cpuLevelCount);
    } else if (key == "board") {
        // Two values: any step goes to the other.
        app.fillBoard = wrap((app.fillBoard ? 1 : 0) + step, 2) == 1;
    } else if (key == "volume") {
        app.volume = wrap(app.volume + step, defaultVolume + 1);
    } else if (key == "colours") {
        app.safeColours = !app.safeColours;
    } else {
        cycleBindingChoice(key, step);
        return;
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
    const sf::VideoMode desktopMode = sf::VideoMode::getDesktopMode();
    const sf::Vector2u desktop(desktopMode.width, desktopMode.height);
    // Full screen covers the desktop from its corner; windowed, the window
    // shrinks to fit a screen smaller than it and is centred. Without a
    // window manager SFML places it elsewhere, so it is moved (and, where
    // it had to be made taller to show at all, resized) into place.
    const sf::Vector2u size =
        app.fullscreen ? desktop : windowedSize({windowedWidth, windowedHeight}, desktop);
    const sf::Vector2u created = sizeToCreate(size, desktop);
    const unsigned bitsPerPixel = app.fullscreen ? desktopMode.bitsPerPixel : windowedBitsPerPixel;
    app.window->create(sf::VideoMode(created.x, created.y, bitsPerPixel), windowTitle,
                       app.fullscreen ? sf::Style::None : sf::Style::Default);
    if (created != size) {
        app.window->setSize(size);
    }
    app.window->setPosition(app.fullscreen ? sf::Vector2i(0, 0) : windowPlacement(size, desktop));
    app.window->setKeyRepeatEnabled(false);
    app.uiScale = app.window->getSize().x / uiReferenceWidth;
    sf::sleep(windowSettleTime);
    const sf::Vector2u made = app.window->getSize();
    reportState("window " + std::to_string(made.x) + "x" + std::to_string(made.y) +
                (app.fullscreen ? " full screen" : " windowed"));
}
