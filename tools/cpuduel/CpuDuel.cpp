// Plays computer players against each other, against a reference opponent
// that plays like someone new to the game (NovicePlayer), and against a
// player pressing keys at random, in headless rounds, and prints how the
// rounds ended:
//   brakmoor_cpuduel [--rounds N] [--seed S] [--tick-cap TICKS] [--pairing TEXT]
// (--pairing plays only the pairings whose name contains TEXT, e.g. "Hard vs
// Hard"). Exits non-zero when a figure the computer players must reach is
// missed.

#include "NovicePlayer.h"
#include "app/AppState.h"
#include "app/Random.h"
#include "game/Bullet.h"
#include "game/CpuPlayer.h"
#include "game/Player.h"
#include "scenes/GameScene.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Options {
    int rounds = 200;
    unsigned seed = 1;
    int tickCap = 3600;
    // Only the pairings whose name contains this.
    std::string pairing;
};

[[noreturn]] void usage(const char* problem) {
    std::fprintf(stderr,
                 "brakmoor_cpuduel: %s\n"
                 "usage: brakmoor_cpuduel [--rounds N] [--seed S] [--tick-cap TICKS]\n"
                 "                        [--pairing TEXT]\n",
                 problem);
    std::exit(2);
}

long number(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value <= 0) {
        usage("not a positive number");
    }
    return value;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) {
            usage("missing value");
        }
        if (flag == "--pairing") {
            options.pairing = argv[++i];
            continue;
        }
        const long value = number(argv[++i]);
        if (flag == "--rounds") {
            options.rounds = static_cast<int>(value);
        } else if (flag == "--seed") {
            options.seed = static_cast<unsigned>(value);
        } else if (flag == "--tick-cap") {
            options.tickCap = static_cast<int>(value);
        } else {
            usage("unknown option");
        }
    }
    return options;
}

// Someone holding the keys of a tank down and letting go at random, and
// tapping fire now and then: about what a tank does with nobody who knows
// the game at the keys.
class RandomPresser {
public:
    explicit RandomPresser(std::uint64_t seed) : random_(seed) {}

    void act(GameScene& scene, const Player& tank) {
        const std::array<sf::Keyboard::Key, 4> keys = {
            boundKeyLayout(tank.number).left, boundKeyLayout(tank.number).right,
            boundKeyLayout(tank.number).forward, boundKeyLayout(tank.number).back};
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (random_.between(0.0, 1.0) < toggleChance) {
                toggle(scene, keys[i], held_[i]);
            }
        }
        const bool fire = random_.between(0.0, 1.0) < fireChance;
        if (fire != held_[4]) {
            toggle(scene, boundKeyLayout(tank.number).fire, held_[4]);
        }
    }

private:
    static constexpr double toggleChance = 0.05;
    static constexpr double fireChance = 0.08;

    static void toggle(GameScene& scene, sf::Keyboard::Key key, bool& held) {
        held = !held;
        if (held) {
            scene.keyPressed(key);
        } else {
            scene.keyReleased(key);
        }
    }

    CpuRandom random_;
    std::array<bool, 5> held_{};
};

// One side of a duel: a computer player of a level, the novice, or the
// random presser.
struct Side {
    std::string name;
    std::optional<CpuLevel> level;
    bool novice = false;
    // Nobody at the keys: the tank never moves or fires.
    bool still = false;
};

struct Tally;

// A figure that must be reached, with how it went.
struct Check {
    std::string what;
    double value;
    double limit;
    bool atLeast;

    bool met() const { return atLeast ? value >= limit : value <= limit; }
};

struct Matchup {
    Side first;
    Side second;
    // What the first side must reach in this pairing.
    std::vector<Check> (*checks)(const Tally&);

    std::string name() const { return first.name + " vs " + second.name; }
};

struct Tally {
    int rounds = 0;
    int firstWins = 0;
    int secondWins = 0;
    int draws = 0;
    int capped = 0;
    int deaths = 0;
    int selfKills = 0;
    // The first side's own.
    int firstDeaths = 0;
    int firstSelfKills = 0;
    long long ticks = 0;

    int decided() const { return firstWins + secondWins; }
    int secondDeaths() const { return deaths - firstDeaths; }
    int secondSelfKills() const { return selfKills - firstSelfKills; }
};

// Who fired which bullet, worked out from the board alone: a shot belongs
// to the tank nearest the place it appeared, a fragment to the tank whose
// large bullet burst where it appeared.
class KillBook {
public:
    // After every update: notes the bullets born in it and the tanks that died.
    void afterUpdate(GameScene& scene, Tally& tally, int firstNumber) {
        for (const auto& object : scene.sim.objects) {
            if (object->kind != ObjectKind::Bullet) {
                continue;
            }
            const auto* bullet = static_cast<const Bullet*>(object.get());
            const auto* large = dynamic_cast<const LargeBullet*>(bullet);
            // Not updated yet: it was born in this update.
            const int unarmed = large ? tuning::largeBulletArmTime : tuning::bulletArmTime;
            if (bullet->armTime == unarmed) {
                owners_[bullet] = ownerOfNew(scene, *bullet, large != nullptr);
            }
        }
        for (const auto& object : scene.sim.objects) {
            if (object->kind != ObjectKind::Player || !object->dead ||
                counted_.count(object.get()) != 0) {
                continue;
            }
            counted_[object.get()] = true;
            const int number = static_cast<const Player*>(object.get())->number;
            ++tally.deaths;
            tally.firstDeaths += number == firstNumber ? 1 : 0;
            // The same search the tank made: its hit box is still in place.
            const GameObject* killer =
                firstColliding(scene.sim.objects, ObjectKind::Bullet, object->bounds);
            const auto owner = owners_.find(killer);
            if (owner != owners_.end() && owner->second == number) {
                ++tally.selfKills;
                tally.firstSelfKills += number == firstNumber ? 1 : 0;
            }
        }
    }

private:
    int ownerOfNew(GameScene& scene, const Bullet& bullet, bool large) const {
        if (!large && bullet.lifetime < tuning::bulletLifetime) {
            for (const auto& object : scene.sim.objects) {
                const auto* burst = dynamic_cast<const LargeBullet*>(object.get());
                if (burst != nullptr && burst->fuse == 0 && burst->x == bullet.x &&
                    burst->y == bullet.y) {
                    const auto owner = owners_.find(burst);
                    return owner == owners_.end() ? 0 : owner->second;
                }
            }
        }
        int nearest = 0;
        double best = 0.0;
        for (const auto& object : scene.sim.objects) {
            if (object->kind != ObjectKind::Player) {
                continue;
            }
            const auto* tank = static_cast<const Player*>(object.get());
            const double dx = tank->x - bullet.x;
            const double dy = tank->y - bullet.y;
            if (nearest == 0 || dx * dx + dy * dy < best) {
                nearest = tank->number;
                best = dx * dx + dy * dy;
            }
        }
        return nearest;
    }

    std::map<const GameObject*, int> owners_;
    std::map<const GameObject*, bool> counted_;
};

// Plays one round; `firstNumber` is the player number the first side drives.
void playRound(const Matchup& matchup, int firstNumber, const Options& options,
               std::uint64_t presserSeed, Tally& tally) {
    GameScene scene(true, true, false, false, "cpu-duel-round-over");
    const std::array<const Side*, 2> sides = {&matchup.first, &matchup.second};
    const std::array<int, 2> numbers = {firstNumber, 3 - firstNumber};
    // The round thinks for its computer players, as in the game.
    std::array<std::unique_ptr<RandomPresser>, 2> pressers;
    std::array<std::unique_ptr<NovicePlayer>, 2> novices;
    for (std::size_t i = 0; i < 2; ++i) {
        if (sides[i]->level) {
            scene.giveToComputer(numbers[i], *sides[i]->level);
        } else if (sides[i]->novice) {
            novices[i] = std::make_unique<NovicePlayer>(presserSeed + i);
        } else if (!sides[i]->still) {
            pressers[i] = std::make_unique<RandomPresser>(presserSeed + i);
        }
    }
    KillBook book;
    int tick = 0;
    for (; tick < options.tickCap && scene.sim.roundState == RoundState::Playing; ++tick) {
        for (std::size_t i = 0; i < 2; ++i) {
            Player* tank = scene.sim.tankOf(numbers[i]);
            if (tank && pressers[i]) {
                pressers[i]->act(scene, *tank);
            } else if (tank && novices[i]) {
                novices[i]->act(scene, *tank);
            }
        }
        scene.update();
        book.afterUpdate(scene, tally, numbers[0]);
    }
    ++tally.rounds;
    tally.ticks += tick;
    if (scene.sim.roundState == RoundState::Playing) {
        ++tally.capped;
    } else if (scene.sim.winner == numbers[0]) {
        ++tally.firstWins;
    } else if (scene.sim.winner == numbers[1]) {
        ++tally.secondWins;
    } else {
        ++tally.draws;
    }
}

double percent(int part, int whole) {
    return whole == 0 ? 0.0 : 100.0 * part / whole;
}

std::vector<Check> noChecks(const Tally&) {
    return {};
}

// A computer player dies by its own bullets in few of its deaths, whoever it
// plays.
constexpr double mostSelfKills = 15.0;

Check fewSelfKills(const std::string& pairing, const std::string& side, int selfKills, int deaths) {
    return {side + " self-kills of its deaths in " + pairing, percent(selfKills, deaths),
            mostSelfKills, false};
}

// Against the novice each level wins about its share of the decided rounds.
std::vector<Check> againstNovice(const Tally& tally, const char* level, double fewest,
                                 double most) {
    const double wins = percent(tally.firstWins, tally.decided());
    std::vector<Check> checks = {
        {std::string(level) + " wins of decided rounds against the novice", wins, fewest, true}};
    if (most < 100.0) {
        checks.push_back(
            {std::string(level) + " wins of decided rounds against the novice", wins, most, false});
    }
    return checks;
}

std::vector<Check> easyAgainstNovice(const Tally& tally) {
    return againstNovice(tally, "Easy", 35.0, 65.0);
}

std::vector<Check> normalAgainstNovice(const Tally& tally) {
    return againstNovice(tally, "Normal", 65.0, 85.0);
}

std::vector<Check> hardAgainstNovice(const Tally& tally) {
    return againstNovice(tally, "Hard", 90.0, 100.0);
}

std::vector<Check> hardAgainstEasy(const Tally& tally) {
    return {{"Hard wins against Easy", percent(tally.firstWins, tally.rounds), 80.0, true}};
}

std::vector<Check> hardAgainstHard(const Tally& tally) {
    return {{"Hard vs Hard rounds decided", percent(tally.decided(), tally.rounds), 70.0, true},
            {"Hard vs Hard self-kills of deaths", percent(tally.selfKills, tally.deaths),
             mostSelfKills, false}};
}

// A tank that neither moves nor fires is found and fought: hardly a round is
// still going at the tick cap.
std::vector<Check> killsStill(const Tally& tally) {
    return {{"rounds against a still tank going on at the cap", percent(tally.capped, tally.rounds),
             1.0, false}};
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    // No sound, so playSound neither plays nor draws from the game's random numbers.
    app.audio = false;

    const Side hard{"Hard", CpuLevel::Hard};
    const Side normal{"Normal", CpuLevel::Normal};
    const Side easy{"Easy", CpuLevel::Easy};
    const Side novice{"Novice", std::nullopt, true};
    const Side random{"Random keys", std::nullopt};
    const Side still{"Still tank", std::nullopt, false, true};
    const std::vector<Matchup> matchups = {
        {easy, novice, easyAgainstNovice},
        {normal, novice, normalAgainstNovice},
        {hard, novice, hardAgainstNovice},
        {easy, easy, noChecks},
        {normal, normal, noChecks},
        // A sanity row: a tank nobody steers mostly destroys itself.
        {hard, random, noChecks},
        // Nobody hides from a computer player by sitting still.
        {easy, still, killsStill},
        {normal, still, killsStill},
        {hard, still, killsStill},
        {hard, easy, hardAgainstEasy},
        {hard, hard, hardAgainstHard},
        {hard, normal, noChecks},
        {normal, easy, noChecks},
    };

    std::printf("%d rounds per pairing, seed %u, tick cap %d (%.0f s); sides swap tanks every "
                "round\n\n",
                options.rounds, options.seed, options.tickCap, options.tickCap / 60.0);
    std::printf("| Pairing | Rounds | Wins 1st | Wins 2nd | Draws | Capped | 1st wins of decided "
                "| Decided | Deaths | Self-kills | 1st self-kills of its deaths | 2nd self-kills "
                "of its deaths | Mean ticks |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    std::vector<Check> checks;
    for (const Matchup& matchup : matchups) {
        if (matchup.name().find(options.pairing) == std::string::npos) {
            continue;
        }
        // Every pairing plays the same run of mazes for a seed.
        seedRandom(options.seed);
        Tally tally;
        for (int round = 0; round < options.rounds; ++round) {
            const std::uint64_t presserSeed =
                (static_cast<std::uint64_t>(options.seed) << 32) ^ (round * 2654435761u);
            playRound(matchup, round % 2 == 0 ? 1 : 2, options, presserSeed, tally);
        }
        std::printf("| %s | %d | %d | %d | %d | %d | %.1f %% | %.1f %% | %d | %d (%.1f %%) | %d "
                    "of %d (%.1f %%) | %d of %d (%.1f %%) | %.0f |\n",
                    matchup.name().c_str(), tally.rounds, tally.firstWins, tally.secondWins,
                    tally.draws, tally.capped, percent(tally.firstWins, tally.decided()),
                    percent(tally.decided(), tally.rounds), tally.deaths, tally.selfKills,
                    percent(tally.selfKills, tally.deaths), tally.firstSelfKills, tally.firstDeaths,
                    percent(tally.firstSelfKills, tally.firstDeaths), tally.secondSelfKills(),
                    tally.secondDeaths(), percent(tally.secondSelfKills(), tally.secondDeaths()),
                    static_cast<double>(tally.ticks) / tally.rounds);
        std::fflush(stdout);
        for (const Check& check : matchup.checks(tally)) {
            checks.push_back(check);
        }
        // Every computer player, in every pairing but the sanity row.
        if (matchup.first.level && (matchup.second.level || matchup.second.novice)) {
            checks.push_back(fewSelfKills(matchup.name(), matchup.first.name, tally.firstSelfKills,
                                          tally.firstDeaths));
        }
        if (matchup.second.level) {
            const bool same = matchup.second.name == matchup.first.name;
            checks.push_back(fewSelfKills(matchup.name(),
                                          matchup.second.name + (same ? " (2nd)" : ""),
                                          tally.secondSelfKills(), tally.secondDeaths()));
        }
    }

    std::printf("\n");
    bool allMet = true;
    for (const Check& check : checks) {
        std::printf("%-58s %5.1f %% (%s %.0f %%): %s\n", check.what.c_str(), check.value,
                    check.atLeast ? "at least" : "at most", check.limit,
                    check.met() ? "met" : "MISSED");
        allMet = allMet && check.met();
    }
    return allMet ? 0 : 1;
}
