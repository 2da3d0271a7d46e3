/*
 * Builds mono sounds sample by sample and converts them to 16-bit PCM. Oscillators and noise
 * create a signal, the filters return a filtered copy, and shaping, mixing, saturation and echo
 * change a signal in place. Curves are evaluated once per sample at a time derived from the sample
 * index, counted from the start of that signal rather than of the mix. The fades and peak scaling
 * come last, since later changes could push samples past the level the PCM conversion accepts. The
 * only state that outlives a call is the noise generator's, so the order of draws affects the
 * result.
 */
#include "assetgen/Synth.h"

#include "assetgen/AssetWriter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double twoPi = 6.283185307179586;
constexpr float fadeInSeconds = 0.003f;
constexpr float fadeOutSeconds = 0.012f;
constexpr float mixEdgeSeconds = 0.006f;

// Rounds to the nearest sample, so 0.006 s gives 264.6 and thus 265 samples; negative times give
// 0.
size_t samplesFor(float seconds) {
    return static_cast<size_t>(std::max(0.0f, seconds) * sampleRate + 0.5f);
}

float timeOf(size_t i) {
    return static_cast<float>(i) / sampleRate;
}

enum class FilterOutput { Low, Band, High };

// Chamberlin state-variable filter, two passes per sample for stability at
// high cutoffs.
Signal stateVariable(const Signal& in, const Curve& cutoff, float resonance, FilterOutput which) {
    Signal out(in.size());
    double low = 0;
    double band = 0;
    // Higher resonance means less damping; the floor of 0.5 caps damping at 2.
    const double damping = 1.0 / std::max(0.5f, resonance);
    for (size_t i = 0; i < in.size(); ++i) {
        const double fc = std::clamp(static_cast<double>(cutoff(timeOf(i))), 20.0, 16000.0);
        // The doubled sample rate in the divisor matches the two passes below, each of which
        // advances the filter by half a sample.
        const double f = 2.0 * std::sin(twoPi / 2.0 * fc / (2.0 * sampleRate));
        double high = 0;
        for (int pass = 0; pass < 2; ++pass) {
            low += f * band;
            high = in[i] - low - damping * band;
            band += f * high;
        }
        switch (which) {
        case FilterOutput::Low:
            out[i] = static_cast<float>(low);
            break;
        case FilterOutput::Band:
            out[i] = static_cast<float>(band);
            break;
        case FilterOutput::High:
            out[i] = static_cast<float>(high);
            break;
        }
    }
    return out;
}

} // namespace

uint64_t Random::next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Random::uniform() {
    // Keeps the top 24 bits, which a float holds exactly, so the result can be 0 but never reaches
    // 1.
    return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24);
}

float Random::bipolar() {
    return uniform() * 2.0f - 1.0f;
}

Signal silence(float seconds) {
    return Signal(samplesFor(seconds), 0.0f);
}

Signal tone(float seconds, const Curve& frequency, Wave wave) {
    Signal out(samplesFor(seconds));
    double phase = 0; // in cycles
    for (size_t i = 0; i < out.size(); ++i) {
        const double f = frequency(timeOf(i));
        const double p = phase - std::floor(phase);
        double v = 0;
        switch (wave) {
        case Wave::Sine:
            v = std::sin(twoPi * p);
            break;
        case Wave::Triangle:
            v = p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
            break;
        case Wave::Square:
            // A few odd harmonics: square-ish but without harsh aliasing.
            v = (std::sin(twoPi * p) + std::sin(3 * twoPi * p) / 3 + std::sin(5 * twoPi * p) / 5 +
                 std::sin(7 * twoPi * p) / 7) *
                0.9;
            break;
        case Wave::Saw:
            v = 0;
            for (int k = 1; k <= 8; ++k) {
                v += std::sin(k * twoPi * p) / k * (k % 2 == 0 ? -1.0 : 1.0);
            }
            v *= 0.6;
            break;
        }
        out[i] = static_cast<float>(v);
        // Accumulating phase, instead of multiplying frequency by time, keeps the wave continuous
        // while the frequency glides.
        phase += f / sampleRate;
    }
    return out;
}

Signal whiteNoise(float seconds, Random& random) {
    Signal out(samplesFor(seconds));
    for (float& v : out) {
        // One draw per sample: changing a noise length shifts all later values taken from the same
        // generator.
        v = random.bipolar();
    }
    return out;
}

Signal lowPass(const Signal& in, const Curve& cutoff, float resonance) {
    return stateVariable(in, cutoff, resonance, FilterOutput::Low);
}

Signal bandPass(const Signal& in, const Curve& cutoff, float resonance) {
    return stateVariable(in, cutoff, resonance, FilterOutput::Band);
}

Signal highPass(const Signal& in, const Curve& cutoff, float resonance) {
    return stateVariable(in, cutoff, resonance, FilterOutput::High);
}

void shape(Signal& s, const Curve& gain) {
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] *= gain(timeOf(i));
    }
}

Curve attackDecay(float attack, float decay) {
    return [attack, decay](float t) {
        // With an attack of 0 this branch is never taken for t >= 0, so there is no division by
        // zero.
        if (t < attack) {
            return t / attack;
        }
        return std::exp(-(t - attack) / decay);
    };
}

void mixInto(Signal& dst, const Signal& src, float gain, float at) {
    const size_t offset = samplesFor(at);
    if (dst.size() < offset + src.size()) {
        dst.resize(offset + src.size(), 0.0f);
    }
    // Every part starts and ends smoothly, so no part adds a click where it
    // begins or is cut off.
    const size_t edge = std::min(src.size() / 2, samplesFor(mixEdgeSeconds));
    for (size_t i = 0; i < src.size(); ++i) {
        float g = gain;
        if (i < edge) {
            g *= static_cast<float>(i) / edge;
        } else if (src.size() - 1 - i < edge) {
            g *= static_cast<float>(src.size() - 1 - i) / edge;
        }
        dst[offset + i] += src[i] * g;
    }
}

void saturate(Signal& s, float drive) {
    // Dividing by this keeps an input of 1 at 1 while lifting quieter samples: at drive 2, 0.5
    // becomes about 0.79. The drive must not be 0.
    const float norm = std::tanh(drive);
    for (float& v : s) {
        v = std::tanh(v * drive) / norm;
    }
}

void echo(Signal& s, float delaySeconds, float feedback, float tailSeconds) {
    const size_t delay = samplesFor(delaySeconds);
    s.resize(s.size() + samplesFor(tailSeconds), 0.0f);
    for (size_t i = delay; i < s.size(); ++i) {
        // Reads samples that already contain earlier echoes, so repeats fall off geometrically:
        // feedback 0.2 gives 0.2, 0.04, 0.008. It must stay below 1 to die away.
        s[i] += s[i - delay] * feedback;
    }
}

Signal finish(Signal s, float peak) {
    const size_t fadeIn = std::min(s.size(), samplesFor(fadeInSeconds));
    const size_t fadeOut = std::min(s.size(), samplesFor(fadeOutSeconds));
    for (size_t i = 0; i < fadeIn; ++i) {
        s[i] *= static_cast<float>(i) / fadeIn;
    }
    for (size_t i = 0; i < fadeOut; ++i) {
        s[s.size() - 1 - i] *= static_cast<float>(i) / fadeOut;
    }
    // Measured after the fades, which may have lowered the loudest sample.
    float largest = 0;
    for (float v : s) {
        largest = std::max(largest, std::fabs(v));
    }
    // An empty or silent signal has no peak to divide by and is returned unscaled.
    if (largest > 0) {
        for (float& v : s) {
            v *= peak / largest;
        }
    }
    return s;
}

std::vector<sf::Int16> toPcm16(const Signal& s) {
    std::vector<sf::Int16> pcm(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const long value = std::lround(static_cast<double>(s[i]) * 32767.0);
        // Tested after rounding and before the narrowing cast, so accepted values lie within
        // -32766..32766; a peak of 0.48 becomes 15728.
        if (value >= 32767 || value <= -32767) {
            throw GenerationError{"a sound reaches full scale"};
        }
        pcm[i] = static_cast<sf::Int16>(value);
    }
    return pcm;
}
