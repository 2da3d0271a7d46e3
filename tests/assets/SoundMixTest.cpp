// The shipped sounds as they meet in play: voices the game starts together
// are summed by the sound output, and a sound with two variants plays either
// one at random.

#include <SFML/Audio/SoundBuffer.hpp>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double pi = 3.14159265358979;
constexpr int fullScale = 32767;

struct Samples {
    std::vector<double> values; // -1..1
    unsigned rate = 0;
    int peak = 0; // largest magnitude, in 16-bit steps
};

std::map<std::string, Samples> loadSounds() {
    const fs::path root = BRAKMOOR_SOURCE_DIR "/res/audio";
    std::map<std::string, Samples> sounds;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".wav") {
            continue;
        }
        sf::SoundBuffer buffer;
        EXPECT_TRUE(buffer.loadFromFile(entry.path().string())) << entry.path();
        Samples s;
        s.rate = buffer.getSampleRate();
        for (std::size_t i = 0; i < buffer.getSampleCount(); ++i) {
            const int v = buffer.getSamples()[i];
            s.values.push_back(v / 32768.0);
            s.peak = std::max(s.peak, std::abs(v));
        }
        std::string key = fs::relative(entry.path(), root).generic_string();
        sounds[key.substr(0, key.size() - 4)] = s;
    }
    return sounds;
}

// Power of the first `seconds` (Hann window) at frequency f.
double power(const Samples& s, double seconds, double f) {
    const std::size_t n = std::min(s.values.size(), static_cast<std::size_t>(seconds * s.rate));
    std::complex<double> sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2 * pi * i / n);
        sum += s.values[i] * window * std::polar(1.0, -2 * pi * f * i / s.rate);
    }
    return std::norm(sum);
}

// Where the sound's energy lies: its spectral centroid, and its strongest
// frequency below 1 kHz (the pitch of a thump or a note), over its start.
struct Colouring {
    double centroid = 0;
    double pitch = 0;
};

Colouring colouring(const Samples& s) {
    const double seconds = 0.2;
    Colouring c;
    double weighted = 0, total = 0;
    for (double f = 20; f < 11000; f += 20) {
        const double p = power(s, seconds, f);
        weighted += f * p;
        total += p;
    }
    c.centroid = weighted / total;
    double strongest = -1;
    for (double f = 30; f < 1000; f *= 1.01) {
        const double p = power(s, seconds, f);
        if (p > strongest) {
            strongest = p;
            c.pitch = f;
        }
    }
    return c;
}

TEST(SoundMix, AnyTwoSoundsStartedTogetherStayBelowFullScale) {
    // The large bullet's fuse plays the shot twice in one tick (either
    // variant each time), tanks die together, a round ends as a tank dies:
    // whatever the two and however they line up, their sum must not clip.
    const std::map<std::string, Samples> sounds = loadSounds();
    ASSERT_GE(sounds.size(), 2u);
    for (const auto& [a, first] : sounds) {
        for (const auto& [b, second] : sounds) {
            if (a <= b) {
                SCOPED_TRACE(a + " with " + b);
                EXPECT_LT(first.peak + second.peak, fullScale);
            }
        }
    }
}

TEST(SoundMix, VariantsOfASoundDifferPlainlyInPitchOrTimbre) {
    const std::map<std::string, Samples> sounds = loadSounds();
    int pairs = 0;
    for (const auto& [key, first] : sounds) {
        if (key.back() != '1' || sounds.count(key.substr(0, key.size() - 1) + "2") == 0) {
            continue;
        }
        SCOPED_TRACE(key.substr(0, key.size() - 1));
        ++pairs;
        const Colouring one = colouring(first);
        const Colouring two = colouring(sounds.at(key.substr(0, key.size() - 1) + "2"));
        const double semitones = std::fabs(12 * std::log2(one.pitch / two.pitch));
        const double brightness =
            std::max(one.centroid, two.centroid) / std::min(one.centroid, two.centroid);
        // Three semitones apart, or one voice half as bright again.
        EXPECT_TRUE(semitones >= 3 || brightness >= 1.5)
            << "pitch " << one.pitch << " Hz vs " << two.pitch << " Hz, centroid " << one.centroid
            << " Hz vs " << two.centroid << " Hz";
    }
    EXPECT_GE(pairs, 1) << "the tank's shot comes in two variants";
}

} // namespace
