#include "assets/Resources.h"

#include "assets/DeclaredSize.h"
#include "assets/Files.h"
#include "assets/LookupError.h"

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/System/Err.hpp>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <filesystem>
#endif

namespace {

std::map<std::string, sf::Texture> textures;
std::map<std::string, sf::Font> fonts;
std::map<std::string, sf::SoundBuffer> soundBuffers;
// Sounds found while there was no audio device: known by name, so that the
// game picks among their variants as it would with sound, but never loaded.
std::set<std::string> silentSounds;

std::once_flag audioProbe;
bool audioOpen = true;
// Holds the audio device open for the whole run once it has opened.
std::unique_ptr<sf::SoundBuffer> audioHold;

// Runs `work` with SFML's error output kept, and returns what it said.
std::string sayingOfSfml(const std::function<void()>& work) {
    std::ostringstream said;
    std::streambuf* const previous = sf::err().rdbuf(said.rdbuf());
    work();
    sf::err().rdbuf(previous);
    return said.str();
}

// Letters every screen of the game shows; a font that cannot draw them
// (a damaged file) would draw every text as dots.
const char knownGlyphs[] = "Aa0";
const unsigned glyphCheckSize = 32;

bool drawsKnownGlyphs(const sf::Font& font) {
    for (const char* c = knownGlyphs; *c != '\0'; ++c) {
        const sf::Glyph& glyph = font.getGlyph(static_cast<sf::Uint32>(*c), glyphCheckSize, false);
        if (glyph.bounds.width <= 0 || glyph.bounds.height <= 0) {
            return false;
        }
    }
    return true;
}

bool resDirectoryExists() {
#ifdef _WIN32
    return GetFileAttributesA("res/") != INVALID_FILE_ATTRIBUTES;
#else
    std::error_code error;
    return std::filesystem::exists("res/", error);
#endif
}

// Says in one line why a file is not loaded; true when there was a reason.
bool refused(const std::string& problem) {
    if (problem.empty()) {
        return false;
    }
    std::cerr << "brakmoor: " << problem << "; not loaded" << std::endl;
    return true;
}

// Inserts an empty object under `key` if absent and loads it in place with
// `load`; a key already present keeps its first object.
template <typename Map, typename Load>
void loadInto(Map& map, const std::string& key, const char* kindDirectory, const char* extension,
              Load load) {
    auto [entry, inserted] = map.try_emplace(key);
    const std::string path = Resources::assetBaseDirectory() + kindDirectory + key + extension;
    // A pipe in its place would block the game for good; a missing file is
    // left to SFML, which says so.
    if (inserted && !isSomethingElseThanAFile(path)) {
        load(entry->second, path);
    }
}

// As sf::SoundBuffer::loadFromFile, but the declared length is checked
// before room is made for it.
void loadSoundFile(sf::SoundBuffer& buffer, const std::string& path) {
    if (refused(soundHeaderProblem(path))) {
        return;
    }
    sf::InputSoundFile file;
    if (!file.openFromFile(path) || refused(soundSampleProblem(path, file.getSampleCount()))) {
        return;
    }
    std::vector<sf::Int16> samples(static_cast<std::size_t>(file.getSampleCount()));
    // A sound without samples stays an empty, silent buffer.
    if (!samples.empty() && file.read(samples.data(), samples.size()) == samples.size()) {
        buffer.loadFromSamples(samples.data(), samples.size(), file.getChannelCount(),
                               file.getSampleRate());
    }
}

template <typename Map> auto& lookup(Map& map, const std::string& key, const char* message) {
    const auto entry = map.find(key);
    if (entry == map.end()) {
        throw LookupError(message, key);
    }
    return entry->second;
}

} // namespace

namespace Resources {

std::string assetBaseDirectory() {
    return resDirectoryExists() ? "res/" : "../res/";
}

void loadTexture(const std::string& key) {
    if (textures.count(key) == 0) {
        sf::Image picture;
        decodeTexture(key, picture);
        storeTexture(key, picture);
    }
}

void decodeTexture(const std::string& key, sf::Image& picture) {
    const std::string path = assetBaseDirectory() + "texture/" + key + ".png";
    if (!isSomethingElseThanAFile(path) && !refused(pictureHeaderProblem(path))) {
        picture.loadFromFile(path);
    }
}

void storeTexture(const std::string& key, const sf::Image& picture) {
    auto [entry, inserted] = textures.try_emplace(key);
    // A picture that failed to decode leaves the texture empty, as a failed
    // load from the file would.
    if (inserted && picture.getSize().x > 0 && picture.getSize().y > 0) {
        entry->second.loadFromImage(picture);
    }
}
void loadFont(const std::string& key) {
    const bool known = fonts.count(key) != 0;
    bool fontRefused = false;
    loadInto(fonts, key, "font/", ".ttf", [&fontRefused](sf::Font& font, const std::string& path) {
        fontRefused = refused(fontHeaderProblem(path));
        if (!fontRefused) {
            font.loadFromFile(path);
        }
    });
    // A refused font has been said already.
    if (!known && !fontRefused && !drawsKnownGlyphs(fonts[key])) {
        std::cerr << "brakmoor: the font \"" << key
                  << "\" cannot draw letters (is its file damaged?); texts will not show"
                  << std::endl;
    }
}
void loadSoundBuffer(const std::string& key) {
    if (!audioDeviceOpen()) {
        silentSounds.insert(key);
        return;
    }
    loadInto(soundBuffers, key, "audio/", ".wav", loadSoundFile);
}

bool audioDeviceOpen() {
    std::call_once(audioProbe, [] {
        // SFML opens the device with the first sound object and, when that
        // fails, complains at every sound after it: ask once, quietly.
        const std::string said =
            sayingOfSfml([] { audioHold = std::make_unique<sf::SoundBuffer>(); });
        if (said.find("Failed to open the audio device") != std::string::npos) {
            audioOpen = false;
            sayingOfSfml([] { audioHold.reset(); });
            std::cerr << "brakmoor: no audio device could be opened; playing without sound"
                      << std::endl;
        } else {
            // The device opened silently: anything said meanwhile came from
            // another thread's work (a picture that would not decode).
            sf::err() << said << std::flush;
        }
    });
    return audioOpen;
}

sf::Texture& getTexture(const std::string& key) {
    return lookup(textures, key, "Texture Not Found");
}
sf::Font& getFont(const std::string& key) {
    return lookup(fonts, key, "Font Not Found");
}
sf::SoundBuffer& getSoundBuffer(const std::string& key) {
    return lookup(soundBuffers, key, "Sound Not Found");
}

bool hasSoundBuffer(const std::string& key) {
    return soundBuffers.count(key) != 0 || silentSounds.count(key) != 0;
}

void requireSounds(const std::vector<std::string>& names) {
    const auto pathOf = [](const std::string& key) {
        return assetBaseDirectory() + "audio/" + key + ".wav";
    };
    const auto somethingAt = [](const std::string& path) {
        return isRegularFile(path) || isSomethingElseThanAFile(path);
    };
    for (const std::string& name : names) {
        const bool variants = hasSoundBuffer(name + "1") || somethingAt(pathOf(name + "1"));
        const std::vector<std::string> keys = variants
                                                  ? std::vector<std::string>{name + "1", name + "2"}
                                                  : std::vector<std::string>{name};
        for (const std::string& key : keys) {
            if (hasSoundBuffer(key)) {
                continue;
            }
            const std::string path = pathOf(key);
            if (isSomethingElseThanAFile(path)) {
                std::cerr << "brakmoor: \"" << path
                          << "\" is not a sound file (a pipe or a device?); that sound stays silent"
                          << std::endl;
            } else if (!isRegularFile(path)) {
                throw LookupError("Sound Not Found", key);
            }
            // Left alone by the walk (a pipe) or not reached by it: known
            // from now on, silent if it does not load.
            loadSoundBuffer(key);
        }
    }
}

} // namespace Resources
