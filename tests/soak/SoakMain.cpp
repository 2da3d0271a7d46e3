// The soak: plays thousands of simulated rounds through the real scenes and
// the loop's own pieces, then reports what it played and how much memory it
// took at most. Exits non-zero when a rule of the game broke.
//   brakmoor_soak [--rounds N] [--seed S] [--tick-cap TICKS] [--draw-every TICKS]
//                 [--res DIR] [--repeat-check] [--powerup-rounds PERCENT]
//                 [--min-effect-ends N] [--sync-test DEPTH]
#include "SoakDriver.h"

#include "app/AppState.h"
#include "app/Settings.h"
#include "app/Sound.h"
#include "assets/AssetLoader.h"
#include "assets/LookupError.h"
#include "assets/Resources.h"
#include "scenes/MenuActions.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

namespace {

// What the command line settles. `options` goes to the driver on each run, while the other fields
// are read by main alone; a field whose flag is not given keeps its default.
struct Arguments {
    SoakOptions options;
    // The path is joined from two adjacent string literals while compiling, so the macro has to
    // expand to a quoted string.
    std::string res = BRAKMOOR_SOURCE_DIR "/res";
    // Plays the same options a second time in this process and compares the digest and the tick
    // count with those of the first run.
    bool repeatCheck = false;
    // Fails the run unless every powerup effect was seen through to its end
    // at least this often.
    long minEffectEnds = 0;
};

// Leaves with status 2, so a mistyped command line can be told from a failed run, which gives 1.
// It is called only while parsing, before the temporary directory exists, so leaving through
// std::exit, which does not unwind the stack, leaves no directory behind.
[[noreturn]] void usage(const char* problem) {
    std::cerr << "brakmoor_soak: " << problem << "\n"
              << "usage: brakmoor_soak [--rounds N] [--seed S] [--tick-cap TICKS]\n"
              << "                     [--draw-every TICKS] [--res DIR] [--repeat-check]\n"
              << "                     [--powerup-rounds PERCENT] [--min-effect-ends N]\n"
              << "                     [--sync-test DEPTH]\n";
    std::exit(2);
}

// Takes a value only when strtol consumed the whole text: "12x" stops at the x and is refused, ""
// is caught by the first test and "-3" by the sign test. Since usage does not return, a result
// from here is zero or more.
long number(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 0) {
        usage("not a number");
    }
    return value;
}

Arguments parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // The one flag without a value, so it is handled before the test for a missing one;
        // otherwise it could not stand last on the command line.
        if (flag == "--repeat-check") {
            arguments.repeatCheck = true;
            continue;
        }
        if (i + 1 >= argc) {
            usage("missing value");
        }
        // Steps past the value, so that the loop does not read it as the next flag.
        const char* value = argv[++i];
        if (flag == "--rounds") {
            arguments.options.rounds = number(value);
        } else if (flag == "--seed") {
            arguments.options.seed = static_cast<unsigned>(number(value));
        } else if (flag == "--tick-cap") {
            arguments.options.tickCap = static_cast<int>(number(value));
        } else if (flag == "--draw-every") {
            // Zero is raised to 1, so the interval between drawn frames is at least one tick.
            arguments.options.drawEvery = static_cast<int>(std::max(1L, number(value)));
        } else if (flag == "--powerup-rounds") {
            // Turns a percentage into a share: 25 becomes 0.25, and anything above 100 counts as
            // 1.0. The divisor is a double because an integer division would give 0 for every
            // value below 100.
            arguments.options.powerupRounds = std::min(100L, number(value)) / 100.0;
        } else if (flag == "--sync-test") {
            // At most 64, so 200 becomes 64; zero passes through unchanged.
            arguments.options.syncDepth = static_cast<int>(std::min(64L, number(value)));
        } else if (flag == "--min-effect-ends") {
            arguments.minEffectEnds = number(value);
        } else if (flag == "--res") {
            arguments.res = value;
        } else {
            usage("unknown option");
        }
    }
    return arguments;
}

// A line of /proc/self/status in kB ("VmHWM", "VmRSS"); 0 when absent.
long statusKb(const std::string& field) {
    // On a system without this file the stream fails to open, the loop ends at once and the result
    // is 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Searching backwards from position 0 can only match at the start of the line, and the
        // colon keeps a longer field name from matching. strtol then skips the blanks and stops at
        // the unit: "VmHWM:   5120 kB" gives 5120.
        if (line.rfind(field + ":", 0) == 0) {
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
        }
    }
    return 0;
}

// The settings each run starts from: windowed, no overlay, sounds on.
void resetSettings() {
    // The stream is a temporary that closes at the end of this statement, so the file is fully
    // written before loadSettings is called.
    std::ofstream(settingsFileName, std::ios::trunc) << "001";
    loadSettings();
    // These values belong to the process and outlive a run. The repeat check needs them back at
    // fixed values, or the second run would start from whatever the first one left.
    liveSounds.clear();
    app.soundPurgeCountdown = 500;
    app.shakeMagnitude = app.shakePeak = app.shakeFrames = 1.0f;
    app.accumulator = sf::Time::Zero;
}

// Runs in its own temporary directory, with the asset tree linked (or
// copied) in: the options menu writes "config" there.
class SoakDirectory {
public:
    explicit SoakDirectory(const std::string& res) : previous(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "brakmoor-soak-XXXXXX").string();
        // mkdtemp writes the final name over the six X characters in place, so `pattern` holds the
        // real path only after this call.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary directory");
        }
        path = pattern;
        // Where no link can be made (Windows without the right to, or
        // MinGW's library, which has no links at all), a copy serves.
        std::error_code noLink;
        // The target is made absolute because a relative link would be resolved from the new
        // directory. This also has to come before the change of directory below, while a relative
        // `res` still refers to where the program was started.
        fs::create_directory_symlink(fs::absolute(res), path / "res", noLink);
        if (noLink) {
            fs::copy(fs::absolute(res), path / "res", fs::copy_options::recursive);
        }
        fs::current_path(path);
    }
    ~SoakDirectory() {
        // Steps out of the directory before deleting it. remove_all deletes a symbolic link itself
        // and does not follow it, so the linked asset tree stays; the error code overload keeps a
        // failed removal from throwing out of the destructor.
        fs::current_path(previous);
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }

private:
    fs::path previous;
    fs::path path;
};

// Plays one whole run from the same start each time: settings reset, a window left by an earlier
// run closed, and a new driver.
SoakReport runOnce(const SoakOptions& options) {
    resetSettings();
    if (windowIsOpen()) {
        closeWindow();
    }
    // Reports progress about ten times: 5000 rounds give a step of 500. Fewer than ten rounds
    // would give 0, which cannot be a divisor in the callback, hence the minimum of 1.
    const long step = std::max(1L, options.rounds / 10);
    SoakDriver driver(options);
    return driver.run([step](const SoakReport& report) {
        if (report.rounds % step == 0) {
            std::cout << "soak: " << report.rounds << " rounds, " << report.ticks
                      << " ticks, resident " << statusKb("VmRSS") << " kB" << std::endl;
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    const Arguments arguments = parse(argc, argv);
    const SoakOptions& options = arguments.options;
    std::cout << "soak: seed " << options.seed << ", " << options.rounds << " rounds, tick cap "
              << options.tickCap << ", a frame every " << options.drawEvery << " ticks"
              << std::endl;
    try {
        // Stays the working directory until the try block is left. Its destructor also runs on the
        // early returns and before a catch handler prints.
        SoakDirectory directory(arguments.res);
        Resources::loadFont("clean");
        loadAssetDirectory(Resources::assetBaseDirectory());
        buildMenusAndActions();
        assetsLoaded.store(true);
        app.showBackground.store(true);

        const auto start = std::chrono::steady_clock::now();
        const SoakReport report = runOnce(options);
        using Effect = RoundReferee::Effect;
        const int speed = static_cast<int>(Effect::Speed);
        const int rapidFire = static_cast<int>(Effect::RapidFire);
        const int largeShot = static_cast<int>(Effect::LargeShot);
        // Taken before anything is printed, so it covers the first run alone, without asset
        // loading or the repeat check.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        // std::hex stays in force on the stream until std::dec, without which the memory figure at
        // the end would come out in hexadecimal.
        std::cout << "soak: rounds " << report.rounds << " (decided " << report.decided
                  << ", draws " << report.draws << ", abandoned " << report.abandoned
                  << ", of which at the tick cap " << report.capped << ")\n"
                  << "soak: ticks " << report.ticks << ", longest pass " << report.longestPass
                  << " ticks, frames drawn " << report.frames << "\n"
                  << "soak: sessions " << report.sessions << " (ended by exit " << report.exits
                  << ", by closing the window " << report.closes << "), setting toggles "
                  << report.settingToggles << "\n"
                  << "soak: matches won " << report.matchesWon << ", match rounds paused "
                  << report.pauses << "\n"
                  << "soak: rules checked on " << report.refereedTicks << " round ticks\n"
                  << "soak: effects seen to their end: speed " << report.effectsEnded[speed]
                  << ", rapid fire " << report.effectsEnded[rapidFire] << ", large shot "
                  << report.effectsEnded[largeShot] << "\n"
                  << "soak: most voices " << report.mostVoices << ", most objects in a round "
                  << report.mostObjects << "\n"
                  << "soak: sync check: " << report.rollbacks << " rollbacks, "
                  << report.ticksReplayed << " ticks played again\n"
                  << "soak: replays of decided rounds checked: " << report.replaysChecked << "\n"
                  << "soak: digest " << std::hex << report.digest << std::dec << "\n"
                  << "soak: " << seconds << " s, " << report.rounds / seconds << " rounds/s\n"
                  << "soak: peak memory " << statusKb("VmHWM") << " kB (VmHWM)" << std::endl;

        // With the default minimum of 0 no count can fall short. With a minimum of 5, counts of 9,
        // 4 and 7 fail at the second effect.
        for (const int effect : {speed, rapidFire, largeShot}) {
            if (report.effectsEnded[effect] < arguments.minEffectEnds) {
                std::cout << "soak: FAILED: an effect was seen to its end fewer than "
                          << arguments.minEffectEnds << " times" << std::endl;
                return 1;
            }
        }
        if (arguments.repeatCheck) {
            const SoakReport again = runOnce(options);
            if (again.digest != report.digest || again.ticks != report.ticks) {
                std::cout << "soak: FAILED: the same seed played differently the second time"
                          << std::endl;
                return 1;
            }
            std::cout << "soak: the same seed plays the same rounds again" << std::endl;
        }
        if (windowIsOpen()) {
            closeWindow();
        }
    } catch (const SoakFailure& failure) {
        // The seed is printed with the failure so that the same round can be played again with
        // --seed and the same options.
        std::cout << "soak: FAILED (seed " << options.seed << "): " << failure.what() << std::endl;
        return 1;
    } catch (const LookupError& error) {
        std::cout << "soak: FAILED (seed " << options.seed << "): " << error.what() << ": \""
                  << error.key() << "\"" << std::endl;
        return 1;
    }
    return 0;
}
