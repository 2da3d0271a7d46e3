#include "assets/Resources.h"

#include "assets/Files.h"
#include "assets/LookupError.h"

#include <map>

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

bool resDirectoryExists() {
#ifdef _WIN32
    return GetFileAttributesA("res/") != INVALID_FILE_ATTRIBUTES;
#else
    std::error_code error;
    return std::filesystem::exists("res/", error);
#endif
}

// Inserts an empty object under `key` if absent and loads it in place; a key
// already present keeps its first object.
template <typename Map>
void loadInto(Map& map, const std::string& key, const char* kindDirectory, const char* extension) {
    auto [entry, inserted] = map.try_emplace(key);
    const std::string path = Resources::assetBaseDirectory() + kindDirectory + key + extension;
    // A pipe in its place would block the game for good.
    if (inserted && isRegularFile(path)) {
        entry->second.loadFromFile(path);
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
    if (isRegularFile(path)) {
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
    loadInto(fonts, key, "font/", ".ttf");
}
void loadSoundBuffer(const std::string& key) {
    loadInto(soundBuffers, key, "audio/", ".wav");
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
    return soundBuffers.count(key) != 0;
}

} // namespace Resources
