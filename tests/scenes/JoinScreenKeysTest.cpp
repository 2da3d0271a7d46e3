// The join screen shows each player's keys as bound: the picture of the
// shipped keys while they are in use, their names once they are not.

#include "app/AppState.h"
#include "app/Bindings.h"
#include "scenes/TankChooseMenuScene.h"
#include "support/FrontEndTestSupport.h"
#include "support/TestSupport.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

class JoinScreenKeys : public ::testing::Test {
protected:
    void SetUp() override {
        setUpFrontEnd();
        app.audio = false;
        ASSERT_TRUE(target.create(1280, 720));
    }
    void TearDown() override {
        app.bindings = defaultBindings(KeyPreset::Wasd);
        clearInstalledScenes();
    }
    sf::Image render(TankChooseMenuScene& selection) {
        for (int i = 0; i < 100; ++i) {
            selection.update();
        }
        target.clear(sf::Color(200, 200, 200));
        target.setView(target.getDefaultView());
        selection.draw(target);
        target.display();
        return target.getTexture().copyToImage();
    }
    // Pixels above tank `index` (0..3) that are `colour`; with no colour,
    // those dark enough to be the keys' names.
    static int above(const sf::Image& image, int index, std::optional<sf::Color> colour) {
        const int tankX[4] = {148, 468, 788, 1108};
        int count = 0;
        for (int y = 105; y < 260; ++y) {
            for (int x = tankX[index] - 100; x < tankX[index] + 100; ++x) {
                const sf::Color c = image.getPixel(x, y);
                const bool dark = std::max({c.r, c.g, c.b}) <= 90;
                count += (colour ? c == *colour : dark) ? 1 : 0;
            }
        }
        return count;
    }

    testing_support::TempWorkingDir scratch;
    sf::RenderTexture target;
};

} // namespace

TEST_F(JoinScreenKeys, NamesTheKeysOfPlayersWhoChangedThem) {
    const sf::Color picture(0, 0, 255);
    const std::optional<sf::Color> text;
    app.bindings = defaultBindings(KeyPreset::Zqsd);
    bindKey(app.bindings, {3, 4}, sf::Keyboard::G);
    TankChooseMenuScene selection("quick-play-transition", "Quick Play", 0);
    const sf::Image image = render(selection);
    for (int index : {0, 2}) {
        SCOPED_TRACE("player " + std::to_string(index + 1));
        EXPECT_EQ(above(image, index, picture), 0) << "the shipped keys' picture is wrong now";
        EXPECT_GT(above(image, index, text), 40) << "the keys are named instead";
    }
    for (int index : {1, 3}) {
        SCOPED_TRACE("player " + std::to_string(index + 1));
        EXPECT_GT(above(image, index, picture), 1000);
        EXPECT_EQ(above(image, index, text), 0);
    }
    // The bound key joins; the shipped one no longer does.
    selection.keyPressed(sf::Keyboard::H);
    EXPECT_FALSE(selection.joined[2]);
    selection.keyPressed(sf::Keyboard::G);
    EXPECT_TRUE(selection.joined[2]);
}
