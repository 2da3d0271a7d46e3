#include "assetgen/Sounds.h"

#include "assetgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Every sound peaks below half of full scale, so that any two the game starts
// in the same tick add up without clipping: the large bullet's fuse plays the
// shot twice at once, two tanks can be destroyed together, a round can end
// on the tick a tank dies.
constexpr float loudestPeak = 0.48f;

// Peak levels (full scale = 1): interface blips sit below the action.
constexpr float blipPeak = 0.3f;
constexpr float whooshPeak = 0.34f;
constexpr float shotPeak = 0.44f;
constexpr float explosionPeak = loudestPeak;
constexpr float pickupPeak = 0.34f;
constexpr float landingPeak = 0.38f;
constexpr float fanfarePeak = 0.45f;
constexpr float drawPeak = 0.34f;
static_assert(blipPeak <= loudestPeak && whooshPeak <= loudestPeak && shotPeak <= loudestPeak &&
                  pickupPeak <= loudestPeak && landingPeak <= loudestPeak &&
                  fanfarePeak <= loudestPeak && drawPeak <= loudestPeak,
              "a sound louder than the headroom allows");

constexpr uint64_t seed = 0x42726B6D6F6F72ull; // one fixed seed for all noise

// Exponential glide from `from` to `to` Hz over `seconds`, then held.
Curve glide(float from, float to, float seconds) {
    return [=](float t) { return from * std::pow(to / from, std::min(t / seconds, 1.0f)); };
}

Curve constant(float value) {
    return [value](float) { return value; };
}

// One soft note: a triangle with a quiet octave, plucked.
Signal blipNote(float frequency, float seconds) {
    Signal s = tone(seconds, constant(frequency), Wave::Triangle);
    mixInto(s, tone(seconds, constant(frequency * 2), Wave::Sine), 0.25f);
    shape(s, attackDecay(0.004f, 0.035f));
    return lowPass(s, constant(frequency * 4), 0.7f);
}

Signal blip(float first, float second) {
    Signal s = silence(0.16f);
    mixInto(s, blipNote(first, 0.08f), 1.0f, 0.0f);
    mixInto(s, blipNote(second, 0.1f), 1.0f, 0.05f);
    echo(s, 0.045f, 0.18f, 0.05f);
    return finish(s, blipPeak);
}

// The game sliding in: a filtered rush of air rising and falling, with a
// soft tone underneath.
Signal roundSwitch(Random& random) {
    const float length = 0.75f;
    Signal air = bandPass(
        whiteNoise(length, random),
        [](float t) {
            return t < 0.42f ? 350.0f * std::pow(12.0f, t / 0.42f)
                             : 4200.0f * std::pow(0.25f, (t - 0.42f) / 0.33f);
        },
        1.6f);
    shape(air, [](float t) {
        const float rise = std::min(1.0f, t / 0.42f);
        return t < 0.42f ? rise * rise : std::exp(-(t - 0.42f) / 0.11f);
    });
    Signal hum = tone(length, glide(180.0f, 520.0f, 0.45f), Wave::Sine);
    shape(hum, [](float t) { return std::sin(3.14159f * std::min(1.0f, t / 0.6f)) * 0.25f; });
    mixInto(air, hum);
    return finish(air, whooshPeak);
}

// One of the tank gun's two voices. playSound picks either at random, so
// they differ plainly in pitch and timbre: a light, bright crack and a deep,
// dark boom.
struct GunVoice {
    float pitch;      // start of the thump's fall, Hz
    float thumpDecay; // s
    float brightness; // the bark's opening cutoff, Hz
    float crack;      // level of the sharp crack on top
};

constexpr GunVoice lightGun{230.0f, 0.05f, 3600.0f, 0.7f};
constexpr GunVoice heavyGun{110.0f, 0.08f, 1400.0f, 0.25f};

// A tank gun: a falling thump, a bark of filtered noise and a sharp crack.
Signal shot(Random& random, const GunVoice& voice) {
    const float length = 0.32f;
    Signal s = tone(length, glide(voice.pitch, voice.pitch * 0.3f, 0.12f), Wave::Sine);
    shape(s, attackDecay(0.001f, voice.thumpDecay));
    Signal bark = lowPass(whiteNoise(length, random), glide(voice.brightness, 300.0f, 0.2f), 0.9f);
    shape(bark, attackDecay(0.001f, 0.05f));
    mixInto(s, bark, 1.6f);
    Signal crack = highPass(whiteNoise(length, random), constant(voice.brightness * 1.6f));
    shape(crack, attackDecay(0.0005f, 0.012f));
    mixInto(s, crack, voice.crack);
    saturate(s, 1.4f);
    return finish(s, shotPeak);
}

// A tank destroyed: deep boom, a roar that darkens as it fades, crackle.
Signal explosion(Random& random) {
    const float length = 1.5f;
    Signal s = tone(length, glide(95.0f, 28.0f, 0.5f), Wave::Sine);
    shape(s, attackDecay(0.002f, 0.32f));
    Signal roar = lowPass(whiteNoise(length, random), glide(4200.0f, 160.0f, 0.9f), 1.1f);
    shape(roar, attackDecay(0.003f, 0.38f));
    mixInto(s, roar, 2.2f);
    Signal crackle(static_cast<size_t>(length * sampleRate), 0.0f);
    for (size_t i = 0; i < crackle.size(); ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        // Sparse pops in the first moments, thinning out.
        const float chance = t < 0.7f ? 0.004f * std::exp(-t / 0.25f) : 0.0f;
        if (random.uniform() < chance) {
            crackle[i] = random.bipolar() * 3.0f;
        }
    }
    crackle = lowPass(bandPass(crackle, constant(1500.0f), 1.5f), constant(3000.0f));
    mixInto(s, crackle, 0.5f);
    saturate(s, 1.8f);
    return finish(s, explosionPeak);
}

// Picking up a powerup: a quick rising major arpeggio with a shimmer.
Signal pickup() {
    const float notes[4] = {1046.5f, 1318.5f, 1568.0f, 2093.0f};
    Signal s = silence(0.3f);
    for (int i = 0; i < 4; ++i) {
        Signal note = lowPass(tone(0.16f, constant(notes[i]), Wave::Square), constant(5000.0f));
        shape(note, attackDecay(0.003f, 0.06f));
        mixInto(s, note, 1.0f, 0.05f * i);
    }
    echo(s, 0.07f, 0.32f, 0.25f);
    return finish(s, pickupPeak);
}

// A powerup dropping in: a falling whistle, then a thud and a metallic ping
// as it lands.
Signal landing(Random& random) {
    const float impact = 0.3f;
    Signal s = tone(impact + 0.02f, glide(1900.0f, 420.0f, impact), Wave::Sine);
    shape(s, [impact](float t) {
        const float in = std::min(1.0f, t / 0.08f);
        const float out = std::clamp((impact + 0.015f - t) / 0.03f, 0.0f, 1.0f);
        return in * out * 0.45f;
    });
    Signal thud = tone(0.3f, glide(130.0f, 48.0f, 0.12f), Wave::Sine);
    shape(thud, attackDecay(0.002f, 0.08f));
    mixInto(s, thud, 1.0f, impact);
    Signal knock = lowPass(whiteNoise(0.1f, random), constant(900.0f));
    shape(knock, attackDecay(0.001f, 0.02f));
    mixInto(s, knock, 1.2f, impact);
    for (const float partial : {620.0f, 1487.0f, 2310.0f}) {
        Signal ping = tone(0.45f, constant(partial), Wave::Sine);
        shape(ping, attackDecay(0.002f, 0.12f * 620.0f / partial + 0.03f));
        mixInto(s, ping, 0.22f, impact);
    }
    return finish(s, landingPeak);
}

// A brassy note: a saw through a low-pass that opens at the attack.
Signal brass(float frequency, float seconds, float vibrato) {
    Signal s = tone(
        seconds,
        [=](float t) {
            const float depth = vibrato * std::min(1.0f, t / 0.3f);
            return frequency * (1.0f + depth * std::sin(2.0f * 3.14159f * 5.5f * t));
        },
        Wave::Saw);
    s = lowPass(
        s, [frequency](float t) { return frequency * (2.0f + 5.0f * std::exp(-t / 0.12f)); }, 0.8f);
    shape(s, [seconds](float t) {
        const float attack = std::min(1.0f, t / 0.02f);
        const float release = std::min(1.0f, (seconds - t) / 0.12f);
        return attack * std::max(0.0f, release) * (0.75f + 0.25f * std::exp(-t / 0.1f));
    });
    return s;
}

// A round won: a short rising fanfare ending on a held chord.
Signal fanfare() {
    Signal s = silence(1.5f);
    const float notes[3] = {392.0f, 523.25f, 659.25f};
    for (int i = 0; i < 3; ++i) {
        mixInto(s, brass(notes[i], 0.14f, 0.0f), 0.8f, 0.11f * i);
    }
    for (const float f : {523.25f, 659.25f, 783.99f, 1046.5f}) {
        mixInto(s, brass(f, 0.95f, 0.006f), 0.45f, 0.33f);
    }
    echo(s, 0.11f, 0.2f, 0.3f);
    saturate(s, 2.0f);
    return finish(s, fanfarePeak);
}

// A kettledrum stroke on `frequency`: a slightly sharp attack settling on
// pitch, and the soft knock of the stick.
Signal drum(Random& random, float frequency, float level) {
    Signal s = tone(0.7f, glide(frequency * 1.06f, frequency, 0.05f), Wave::Sine);
    mixInto(s, tone(0.7f, constant(frequency * 1.51f), Wave::Sine), 0.3f);
    shape(s, attackDecay(0.002f, 0.22f));
    Signal knock = lowPass(whiteNoise(0.08f, random), constant(700.0f));
    shape(knock, attackDecay(0.001f, 0.015f));
    mixInto(s, knock, 0.8f);
    shape(s, constant(level));
    return s;
}

// A match won: the round's fanfare grown into a flourish. A call of three
// quick notes, the tonic chord, a step through the subdominant and the
// dominant, and a long final chord over a drum roll.
Signal matchFanfare(Random& random) {
    Signal s = silence(2.3f);
    for (int i = 0; i < 3; ++i) {
        mixInto(s, brass(392.0f, 0.085f, 0.0f), 1.1f, 0.11f * i);
    }
    struct Chord {
        float at, seconds;
        std::vector<float> notes;
    };
    const Chord chords[] = {
        {0.33f, 0.42f, {523.25f, 659.25f, 783.99f}},
        {0.78f, 0.2f, {440.0f, 523.25f, 698.46f}},
        {1.0f, 0.2f, {493.88f, 587.33f, 783.99f}},
    };
    for (const Chord& chord : chords) {
        for (const float f : chord.notes) {
            mixInto(s, brass(f, chord.seconds, 0.0f), 0.42f, chord.at);
        }
    }
    const float finalAt = 1.22f;
    for (const float f : {523.25f, 659.25f, 783.99f, 1046.5f}) {
        mixInto(s, brass(f, 1.05f, 0.007f), 0.42f, finalAt);
    }
    mixInto(s, drum(random, 98.0f, 0.9f), 1.0f, 0.33f);
    for (int i = 0; i < 5; ++i) {
        mixInto(s, drum(random, 98.0f, 0.35f + 0.1f * i), 1.0f, 1.0f + 0.045f * i);
    }
    mixInto(s, drum(random, 130.81f, 1.0f), 1.0f, finalAt);
    echo(s, 0.11f, 0.2f, 0.3f);
    saturate(s, 2.0f);
    return finish(s, fanfarePeak);
}

// A draw: three sagging notes, the last one sliding down.
Signal draw() {
    Signal s = silence(1.4f);
    mixInto(s, brass(311.13f, 0.26f, 0.0f), 0.9f, 0.0f);
    mixInto(s, brass(293.66f, 0.26f, 0.0f), 0.9f, 0.28f);
    Signal last = tone(
        0.8f,
        [](float t) {
            const float slide = 277.18f * std::pow(0.9f, std::min(1.0f, t / 0.8f));
            return slide * (1.0f + 0.012f * std::sin(2.0f * 3.14159f * 5.0f * t));
        },
        Wave::Saw);
    last = lowPass(last, constant(1100.0f), 0.8f);
    shape(last, [](float t) {
        return std::min(1.0f, t / 0.02f) * std::max(0.0f, std::min(1.0f, (0.8f - t) / 0.25f));
    });
    mixInto(s, last, 0.9f, 0.56f);
    return finish(s, drawPeak);
}

} // namespace

void writeSounds(AssetWriter& out) {
    Random random(seed);
    out.sound("menu/activate", blip(659.25f, 987.77f));
    out.sound("menu/deactivate", blip(987.77f, 659.25f));
    out.sound("menu/round_switch", roundSwitch(random));
    out.sound("tank/bullet1", shot(random, lightGun));
    out.sound("tank/bullet2", shot(random, heavyGun));
    out.sound("tank/dead", explosion(random));
    out.sound("tank/powerup", pickup());
    out.sound("powerup-land!", landing(random));
    out.sound("round-end", fanfare());
    out.sound("round-end-d", draw());
    out.sound("match-end", matchFanfare(random));
}
