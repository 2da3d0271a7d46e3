// Asset files whose headers promise more than they hold, or more than any
// asset needs: the loader refuses them with one line before the decoder
// makes room for what they declare, and keeps an empty object, as for any
// file that does not load.

#include "support/TestSupport.h"
#include "assets/Resources.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#if defined(__linux__)
#include <sys/resource.h>
#endif

using testing_support::readFile;
using testing_support::TempWorkingDir;
using testing_support::writeFile;
using testing_support::writePng;
using testing_support::writeWav;

namespace {

std::string littleEndian(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return out;
}

std::string bigEndian(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return out;
}

// A 16-bit mono WAV whose data chunk declares `declared` bytes and holds
// `held` bytes of silence.
std::string wave(std::uint32_t declared, std::size_t held) {
    const std::string format = std::string("fmt ") + littleEndian(16, 4) + littleEndian(1, 2) +
                               littleEndian(1, 2) + littleEndian(44100, 4) +
                               littleEndian(88200, 4) + littleEndian(2, 2) + littleEndian(16, 2);
    const std::string data = "data" + littleEndian(declared, 4) + std::string(held, '\0');
    return "RIFF" + littleEndian(static_cast<std::uint32_t>(4 + format.size() + data.size()), 4) +
           "WAVE" + format + data;
}

// The start of a PNG declaring `width` x `height` pixels, and a little after.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13, 4) + "IHDR" + bigEndian(width, 4) +
           bigEndian(height, 4) + std::string("\x08\x06\x00\x00\x00", 5) + bigEndian(0, 4) +
           std::string(200, '\0');
}

// The shipped font with the length of its first table stretched past the
// end of the file.
std::string fontOverrunningItsFile() {
    std::string font = readFile(BRAKMOOR_SOURCE_DIR "/res/font/clean.ttf");
    font.replace(12 + 12, 4, bigEndian(0x7FFFFFF0, 4));
    return font;
}

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
// Holds the process to a gigabyte more address space than it uses now, so
// that a loader making room for 4 GB fails here rather than take the memory.
class AddressSpaceLimit {
public:
    AddressSpaceLimit() {
        std::ifstream status("/proc/self/status");
        std::string line;
        std::uint64_t kib = 0;
        while (std::getline(status, line)) {
            if (line.rfind("VmSize:", 0) == 0) {
                kib = std::stoull(line.substr(7));
            }
        }
        getrlimit(RLIMIT_AS, &saved);
        rlimit tight = saved;
        tight.rlim_cur = (kib << 10) + (std::uint64_t{1} << 30);
        setrlimit(RLIMIT_AS, &tight);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved); }

private:
    rlimit saved{};
};
#else
struct AddressSpaceLimit {};
#endif

} // namespace

TEST(DeclaredSize, FilesPromisingMoreThanTheyHoldAreRefusedInOneLine) {
    TempWorkingDir dir;
    // Opens the audio device and loads the drivers before the limit.
    writeWav("res/audio/warm.wav", 10);
    Resources::loadSoundBuffer("warm");
    struct Case {
        const char* what;
        std::function<void()> write;
        std::function<void()> load;
        std::function<bool()> empty;
        bool refused;
    };
    const auto sound = [](const char* key) {
        return [key] { return Resources::getSoundBuffer(key).getSampleCount() == 0; };
    };
    const auto picture = [](const char* key) {
        return [key] { return Resources::getTexture(key).getSize() == sf::Vector2u(0, 0); };
    };
    const auto font = [](const char* key) {
        return [key] { return Resources::getFont(key).getInfo().family.empty(); };
    };
    const Case cases[] = {
        {"a 1 KB sound declaring 4 GB",
         [] { writeFile("res/audio/huge.wav", wave(0xFFFFFFF0, 1000)); },
         [] { Resources::loadSoundBuffer("huge"); }, sound("huge"), true},
        {"a sound declaring twice what it holds",
         [] { writeFile("res/audio/short.wav", wave(2000, 1000)); },
         [] { Resources::loadSoundBuffer("short"); }, sound("short"), true},
        {"a whole sound", [] { writeFile("res/audio/whole.wav", wave(1000, 1000)); },
         [] { Resources::loadSoundBuffer("whole"); }, sound("whole"), false},
        {"a picture declaring 100000 x 100000",
         [] { writeFile("res/texture/vast.png", pngHeader(100000, 100000)); },
         [] { Resources::loadTexture("vast"); }, picture("vast"), true},
        {"a picture declaring 20000 x 1",
         [] { writeFile("res/texture/wide.png", pngHeader(20000, 1)); },
         [] { Resources::loadTexture("wide"); }, picture("wide"), true},
        {"a whole picture", [] { writePng("res/texture/fine.png", 4, 4); },
         [] { Resources::loadTexture("fine"); }, picture("fine"), false},
        {"a font whose table runs past its end",
         [] { writeFile("res/font/overrun.ttf", fontOverrunningItsFile()); },
         [] { Resources::loadFont("overrun"); }, font("overrun"), true},
        {"a whole font",
         [] {
             std::filesystem::copy_file(BRAKMOOR_SOURCE_DIR "/res/font/clean.ttf",
                                        "res/font/clean.ttf");
         },
         [] { Resources::loadFont("clean"); }, font("clean"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.write();
        std::ostringstream said;
        std::streambuf* const previous = std::cerr.rdbuf(said.rdbuf());
        {
            const AddressSpaceLimit limit;
            EXPECT_NO_THROW(c.load());
        }
        std::cerr.rdbuf(previous);
        const std::string lines = said.str();
        EXPECT_EQ(c.empty(), c.refused);
        if (c.refused) {
            EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
            EXPECT_NE(lines.find("declares"), std::string::npos) << lines;
            EXPECT_NE(lines.find("not loaded"), std::string::npos) << lines;
        } else {
            EXPECT_EQ(lines, "");
        }
    }
}
