#pragma once

#include "app/AppState.h"
#include "app/Scene.h"

#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Window/Event.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Every saved setting at the value a fresh install has, so a test of the
// settings file starts from the defaults whatever ran before it.
inline void resetSettings() {
    app.fullscreen = true;
    app.showFps = false;
    app.audio = true;
    app.matchWins = 5;
    app.cpuLevel = 1;
    app.fillBoard = false;
    app.volume = 10;
    app.tankMarks = false;
    app.safeColours = false;
    app.joinedAddresses.clear();
}

// Runs a test inside a fresh temporary working directory and returns to the
// original one afterwards.
class TempWorkingDir {
public:
    TempWorkingDir() : previous_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "brakmoor-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        std::filesystem::current_path(path_);
    }
    ~TempWorkingDir() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        removeTree(path_);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    static void removeTree(const std::filesystem::path& root) {
        std::error_code ignored;
#ifdef _WIN32
        // A file still mapped into memory (a font lives as long as the
        // process) cannot be deleted on Windows, and remove_all then retries
        // for ever: each entry is tried once, deepest first, and what cannot
        // go stays in the temporary directory.
        std::vector<std::filesystem::path> entries;
        for (std::filesystem::recursive_directory_iterator it(root, ignored), end;
             !ignored && it != end; it.increment(ignored)) {
            entries.push_back(it->path());
        }
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
            std::filesystem::remove(*entry, ignored);
        }
        std::filesystem::remove(root, ignored);
#else
        std::filesystem::remove_all(root, ignored);
#endif
    }

    std::filesystem::path previous_;
    std::filesystem::path path_;
};

inline void createParent(const std::filesystem::path& path) {
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
}

inline void writeFile(const std::filesystem::path& path, const std::string& content) {
    createParent(path);
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A PNG of one colour.
inline void writePng(const std::filesystem::path& path, unsigned width, unsigned height,
                     sf::Color colour = sf::Color::White) {
    createParent(path);
    sf::Image image;
    image.create(width, height, colour);
    image.saveToFile(path.string());
}

// A quiet sine tone of the given length, as a 44.1 kHz mono WAV.
inline void writeWav(const std::filesystem::path& path, int milliseconds) {
    createParent(path);
    const unsigned rate = 44100;
    std::vector<sf::Int16> samples(rate * milliseconds / 1000);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<sf::Int16>(1000 * std::sin(i * 0.05));
    }
    sf::SoundBuffer buffer;
    buffer.loadFromSamples(samples.data(), samples.size(), 1, rate);
    buffer.saveToFile(path.string());
}

// A key event, as the window would deliver it.
inline sf::Event keyEvent(sf::Event::EventType type, sf::Keyboard::Key key) {
    sf::Event event;
    event.type = type;
    event.key = {};
    event.key.code = key;
    return event;
}
inline sf::Event keyPressedEvent(sf::Keyboard::Key key) {
    return keyEvent(sf::Event::KeyPressed, key);
}
inline sf::Event keyReleasedEvent(sf::Keyboard::Key key) {
    return keyEvent(sf::Event::KeyReleased, key);
}

// A character typed, as the window would deliver it.
inline sf::Event textEnteredEvent(std::uint32_t codepoint) {
    sf::Event event;
    event.type = sf::Event::TextEntered;
    event.text = {};
    event.text.unicode = codepoint;
    return event;
}

// A scene that records what it is asked to do, and its own destruction.
class ProbeScene : public Scene {
public:
    explicit ProbeScene(int* destroyed = nullptr) : destroyed_(destroyed) {}
    ~ProbeScene() override {
        if (destroyed_) {
            ++*destroyed_;
        }
    }
    void draw(sf::RenderTarget&) override { ++draws; }
    void update() override {
        ++updates;
        if (onUpdate) {
            onUpdate();
        }
    }
    void keyPressed(sf::Keyboard::Key key) override { keys.push_back(key); }
    void keyReleased(sf::Keyboard::Key key) override { released.push_back(key); }
    void textEntered(std::uint32_t codepoint) override { typed.push_back(codepoint); }

    int draws = 0;
    int updates = 0;
    std::vector<sf::Keyboard::Key> keys;
    std::vector<sf::Keyboard::Key> released;
    std::vector<std::uint32_t> typed;
    std::function<void()> onUpdate;

private:
    int* destroyed_;
};

} // namespace testing_support
