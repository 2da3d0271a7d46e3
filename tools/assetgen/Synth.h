#pragma once

#include <SFML/Config.hpp>
#include <cstdint>
#include <functional>
#include <vector>

// Small deterministic synthesiser: oscillators, noise, filters and envelopes
// on mono float signals at 44.1 kHz.

constexpr unsigned sampleRate = 44100;

using Signal = std::vector<float>;
// A value that changes over time, t in seconds from the start of the sound.
using Curve = std::function<float(float t)>;

// SplitMix64: a fixed seed gives the same noise on every machine.
class Random {
public:
    explicit Random(uint64_t seed) : state(seed) {}
    uint64_t next();
    float uniform(); // 0..1
    float bipolar(); // -1..1

private:
    uint64_t state;
};

enum class Wave { Sine, Triangle, Square, Saw };

Signal silence(float seconds);
// An oscillator whose frequency follows `frequency`; band-limited enough for
// the short blips here (square and saw are softened).
Signal tone(float seconds, const Curve& frequency, Wave wave = Wave::Sine);
Signal whiteNoise(float seconds, Random& random);

// Resonant state-variable filters with a time-varying cutoff in Hz.
Signal lowPass(const Signal& in, const Curve& cutoff, float resonance = 0.7f);
Signal bandPass(const Signal& in, const Curve& cutoff, float resonance = 2.0f);
Signal highPass(const Signal& in, const Curve& cutoff, float resonance = 0.7f);

// Multiplies the signal by a gain curve.
void shape(Signal& s, const Curve& gain);
// Attack-decay envelope: linear rise over `attack` s, then exponential fall
// with time constant `decay` s.
Curve attackDecay(float attack, float decay);
// Adds `src` times `gain` into `dst`, starting `at` seconds in (extends dst).
void mixInto(Signal& dst, const Signal& src, float gain = 1.0f, float at = 0.0f);
// Soft saturation for a little warmth and loudness.
void saturate(Signal& s, float drive);
// A simple feedback echo.
void echo(Signal& s, float delaySeconds, float feedback, float tailSeconds);

// Short fades at both ends (so playback never clicks), then scales the
// signal so its largest sample is exactly `peak` (below full scale).
Signal finish(Signal s, float peak);

// 16-bit samples; throws GenerationError if a value lies outside -1..1 or
// would land on full scale.
std::vector<sf::Int16> toPcm16(const Signal& s);
