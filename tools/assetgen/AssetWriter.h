#pragma once

#include "assetgen/Raster.h"

#include <SFML/Graphics/Image.hpp>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Writes the generated files below one asset root, in the layout the game
// reads: texture/<key>.png, audio/<key>.wav, font/, tips.txt. Keeps every
// texture it wrote so the contact sheet can show them.
class AssetWriter {
public:
    explicit AssetWriter(std::filesystem::path root);

    void texture(const std::string& key, const Canvas& canvas);
    // 44.1 kHz mono samples in -1..1, already shaped and normalised.
    void sound(const std::string& key, const std::vector<float>& samples);
    void text(const std::string& relativePath, const std::string& content);
    void bytes(const std::string& relativePath, const std::vector<uint8_t>& content);
    void copy(const std::filesystem::path& from, const std::string& relativePath);

    const std::map<std::string, sf::Image>& textures() const { return written; }
    const std::filesystem::path& root() const { return base; }

private:
    std::filesystem::path prepare(const std::string& relativePath);

    std::filesystem::path base;
    std::map<std::string, sf::Image> written;
};

// Thrown when a file cannot be written or a generated value is out of range.
struct GenerationError {
    std::string message;
};
