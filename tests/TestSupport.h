/*
 * Helpers for tests that work with files: a guard that moves the process into a temporary
 * directory, and functions that write text, pictures and sounds or read a file back. The writers
 * create parent directories first, and relative paths land wherever the guard has put the process.
 * The working directory belongs to the whole process, so nested guards must end in reverse order.
 */
#pragma once

#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Image.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

// Runs a test inside a fresh temporary working directory and returns to the
// original one afterwards.
class TempWorkingDir {
public:
    TempWorkingDir() : previous_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "brakmoor-XXXXXX").string();
        // mkdtemp fills in the six X's in place, so it needs a writable string that ends in them.
        path_ = mkdtemp(pattern.data());
        std::filesystem::current_path(path_);
    }
    ~TempWorkingDir() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        // A test may have taken rights away from the directory, and its entries could then not be
        // removed. Errors are ignored because a destructor must not throw.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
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
    // A missing file reads as an empty string.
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
    // 250 ms gives 11025 samples. Lengths must stay below about 97 seconds for the product to fit
    // 32 bits.
    std::vector<sf::Int16> samples(rate * milliseconds / 1000);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<sf::Int16>(1000 * std::sin(i * 0.05));
    }
    sf::SoundBuffer buffer;
    buffer.loadFromSamples(samples.data(), samples.size(), 1, rate);
    buffer.saveToFile(path.string());
}

} // namespace testing_support
