// Tank marks: each tank carries its player's number, upright and readable
// on any colour, drawn with the tank; off, nothing of it shows.

#include "support/GameTestSupport.h"
#include "app/AppState.h"
#include "app/Colours.h"
#include "assets/Resources.h"
#include "game/Player.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace {

using Pixels = std::set<std::pair<int, int>>;

class TankMarks : public testsupport::QuietTest {
protected:
    void SetUp() override {
        testsupport::QuietTest::SetUp();
        // The real font, read before the stand-in pictures change directory.
        Resources::loadFont("clean");
        assets = std::make_unique<testsupport::TempAssets>(testsupport::roundTextures());
        ASSERT_TRUE(target.create(120, 120));
    }
    void TearDown() override {
        app.tankMarks = false;
        app.safeColours = false;
    }

    // Where the tank drawn at the centre shows near-white (the mark's fill)
    // or near-black (its rim); no player's colour is either.
    enum class Shade { Light, Dark };
    Pixels drawTank(int number, double angle, Shade shade) {
        testsupport::TestRound round{testsupport::openGrid()};
        Player* tank = testsupport::placeTank(round, 60, 60, number, angle);
        tank->number = number;
        // Mid grey: neither the mark's fill nor its rim.
        target.clear(sf::Color(110, 110, 110));
        tank->draw(target);
        target.display();
        const sf::Image image = target.getTexture().copyToImage();
        Pixels found;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 120; ++x) {
                const sf::Color c = image.getPixel(x, y);
                const int low = std::min({c.r, c.g, c.b});
                const int high = std::max({c.r, c.g, c.b});
                if (shade == Shade::Light ? low >= 200 : high <= 60) {
                    found.insert({x, y});
                }
            }
        }
        return found;
    }

    std::unique_ptr<testsupport::TempAssets> assets;
    sf::RenderTexture target;
};

} // namespace

TEST_F(TankMarks, EachTankCarriesItsNumberUprightWhenMarksAreOn) {
    const Shade white = Shade::Light;
    const Shade rim = Shade::Dark;
    app.tankMarks = false;
    EXPECT_TRUE(drawTank(2, 30, white).empty());
    EXPECT_TRUE(drawTank(2, 30, rim).empty());

    app.tankMarks = true;
    std::set<Pixels> shapes;
    for (int number = 1; number <= 4; ++number) {
        const Pixels heading0 = drawTank(number, 0, white);
        const Pixels heading137 = drawTank(number, 137, white);
        SCOPED_TRACE("player " + std::to_string(number));
        // Readable at game scale: a figure at least 12 pixels high, on the
        // tank, with a rim round it.
        int top = 120;
        int bottom = 0;
        for (const auto& [x, y] : heading0) {
            EXPECT_LE(std::abs(x - 60), 12);
            EXPECT_LE(std::abs(y - 54), 14);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        EXPECT_GE(bottom - top + 1, 12);
        EXPECT_GE(drawTank(number, 0, rim).size(), heading0.size());
        EXPECT_EQ(heading0, heading137) << "the number does not turn with the tank";
        shapes.insert(heading0);
    }
    EXPECT_EQ(shapes.size(), 4u) << "every player's mark differs";
    // A preview tank without a player carries none.
    EXPECT_TRUE(drawTank(0, 0, white).empty());
}
