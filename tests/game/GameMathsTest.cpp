#include "game/GameMaths.h"
#include "game/Board.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

// The comparison is with glibc, whose results are within half an ulp or so
// of exact; other C libraries are the reason these functions exist.
#ifdef __GLIBC__
namespace {

// Distance in representable doubles; signed zeros are one value.
std::int64_t ulpsApart(double a, double b) {
    const auto ordered = [](double v) {
        std::int64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

// Headings of play in radians: tanks keep theirs in [360, 720) degrees and
// turn by up to 6.5 a tick, shots spread by a degree, fragments fan out from
// 0 to 336, the computer looks a turn ahead; all with the game's own
// conversion. Then a dense sweep of the same range in radians.
std::vector<double> playAngles() {
    std::vector<double> angles;
    for (int tenth = -7200; tenth <= 7300 * 2; ++tenth) {
        angles.push_back(toRadians(tenth / 10.0));
    }
    for (double degrees = 0.0; degrees < 1080.0; degrees += 0.2f) {
        angles.push_back(toRadians(degrees));
    }
    std::mt19937_64 random(26);
    std::uniform_real_distribution<double> wide(-4.0 * M_PI, 14.0 * M_PI);
    for (int i = 0; i < 400000; ++i) {
        angles.push_back(wide(random));
    }
    // Next to the multiples of pi/2, where the result has few leading bits.
    for (int k = -8; k <= 28; ++k) {
        double x = k * (M_PI / 2);
        for (int step = 0; step < 40; ++step) {
            angles.push_back(x);
            angles.push_back(-x);
            x = std::nextafter(x, 100.0);
        }
    }
    return angles;
}

template <typename Ours, typename Theirs>
void expectWithinOneUlp(const char* name, Ours ours, Theirs theirs,
                        const std::vector<double>& arguments) {
    int apart = 0;
    for (double x : arguments) {
        const double got = ours(x);
        const double want = theirs(x);
        const std::int64_t ulps = ulpsApart(got, want);
        if (ulps != 0) {
            ++apart;
        }
        if (ulps > 1) {
            std::ostringstream what;
            what.precision(17);
            what << name << "(" << x << ") = " << got << ", the C library says " << want << " ("
                 << ulps << " ulps apart)";
            FAIL() << what.str();
        }
    }
    // Off by one ulp is allowed; being off often would mean a weak kernel.
    EXPECT_LT(apart, static_cast<int>(arguments.size() / 100)) << name;
}

} // namespace

TEST(GameMaths, SineAndCosineMatchTheCLibraryOverPlay) {
    const std::vector<double> angles = playAngles();
    expectWithinOneUlp(
        "sin", [](double x) { return gamemaths::sin(x); }, [](double x) { return std::sin(x); },
        angles);
    expectWithinOneUlp(
        "cos", [](double x) { return gamemaths::cos(x); }, [](double x) { return std::cos(x); },
        angles);
}

TEST(GameMaths, ArcTangentMatchesTheCLibrary) {
    std::vector<std::pair<double, double>> points;
    // Board offsets between tanks, bullets and cell centres, whole and not.
    for (int dy = -600; dy <= 600; dy += 7) {
        for (int dx = -600; dx <= 600; dx += 5) {
            points.emplace_back(dy, dx);
            points.emplace_back(dy + 0.37, dx - 0.81);
        }
    }
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> board(-600.0, 600.0);
    std::uniform_real_distribution<double> exponent(-300.0, 300.0);
    for (int i = 0; i < 300000; ++i) {
        points.emplace_back(board(random), board(random));
        // Far apart in size: near 0, pi/2, pi.
        points.emplace_back(board(random) * std::pow(2.0, exponent(random)),
                            board(random) * std::pow(2.0, exponent(random)));
    }
    for (double t = 0.0; t <= 2.0; t += 1.0 / 4096) {
        points.emplace_back(t, 1.0);
        points.emplace_back(-1.0, -t);
    }
    int apart = 0;
    for (const auto& [y, x] : points) {
        const double got = gamemaths::atan2(y, x);
        const double want = std::atan2(y, x);
        const std::int64_t ulps = ulpsApart(got, want);
        apart += ulps != 0 ? 1 : 0;
        ASSERT_LE(ulps, 1) << std::hexfloat << "atan2(" << y << ", " << x << ") = " << got
                           << ", the C library says " << want;
    }
    EXPECT_LT(apart, static_cast<int>(points.size() / 100));
}
#endif

TEST(GameMaths, EdgesOfTheDomainAsTheCLibraryGivesThem) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double pi = M_PI;
    struct Case {
        double y;
        double x;
        double angle;
    };
    const Case cases[] = {
        {0.0, 1.0, 0.0},
        {-0.0, 1.0, -0.0},
        {0.0, -1.0, pi},
        {-0.0, -1.0, -pi},
        {0.0, 0.0, 0.0},
        {-0.0, 0.0, -0.0},
        {0.0, -0.0, pi},
        {-0.0, -0.0, -pi},
        {1.0, 0.0, pi / 2},
        {-1.0, -0.0, -pi / 2},
        {1.0, inf, 0.0},
        {-1.0, inf, -0.0},
        {1.0, -inf, pi},
        {-1.0, -inf, -pi},
        {inf, 1.0, pi / 2},
        {-inf, -5.0, -pi / 2},
        {inf, inf, pi / 4},
        {-inf, -inf, -3 * pi / 4},
        {1e-310, 1.0, 1e-310},
        {1e300, 1e-300, pi / 2},
        {1.0, 1.0, pi / 4},
        {-1.0, -1.0, -3 * pi / 4},
        {1e308, -1e308, 3 * pi / 4},
    };
    for (const Case& c : cases) {
        const double got = gamemaths::atan2(c.y, c.x);
        EXPECT_EQ(got, c.angle) << "atan2(" << c.y << ", " << c.x << ")";
        EXPECT_EQ(std::signbit(got), std::signbit(c.angle))
            << "atan2(" << c.y << ", " << c.x << ")";
    }
    EXPECT_TRUE(std::isnan(gamemaths::atan2(nan, 1.0)));
    EXPECT_TRUE(std::isnan(gamemaths::atan2(1.0, nan)));
    for (double bad : {inf, -inf, nan}) {
        EXPECT_TRUE(std::isnan(gamemaths::sin(bad)));
        EXPECT_TRUE(std::isnan(gamemaths::cos(bad)));
    }
    EXPECT_EQ(gamemaths::sin(0.0), 0.0);
    EXPECT_TRUE(std::signbit(gamemaths::sin(-0.0)));
    EXPECT_EQ(gamemaths::cos(0.0), 1.0);
    EXPECT_EQ(gamemaths::sin(1e-300), 1e-300);
}

// Symmetries that hold to the bit whatever the C library: a tank heading
// -a turns like one heading a mirrored, on every build.
TEST(GameMaths, MirroredArgumentsGiveMirroredResults) {
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> angle(0.0, 40.0);
    std::uniform_real_distribution<double> board(-600.0, 600.0);
    for (int i = 0; i < 20000; ++i) {
        const double x = angle(random);
        ASSERT_EQ(gamemaths::sin(-x), -gamemaths::sin(x)) << x;
        ASSERT_EQ(gamemaths::cos(-x), gamemaths::cos(x)) << x;
        const double py = board(random);
        const double px = board(random);
        ASSERT_EQ(gamemaths::atan2(-py, px), -gamemaths::atan2(py, px)) << py << ", " << px;
    }
}
