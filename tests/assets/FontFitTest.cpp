// The shipped font against the screens' fixed text layout, at 1280 x 720:
// the text is drawn with the sizes, origins and positions the screens use,
// into a render texture, and the rows that received ink are compared.

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Text.hpp>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr unsigned windowWidth = 1280;
constexpr unsigned windowHeight = 720;
constexpr unsigned labelSize = 48;
constexpr float rowHeight = 40; // an action, toggle or disabled item
constexpr float panelLeft = windowWidth / 2 - 250;
constexpr float panelWidth = 500;

// The screen rows that hold ink, and the ink's left and right edges.
struct Ink {
    int top = windowHeight;
    int bottom = -1;
    int left = windowWidth;
    int right = -1;
    bool any() const { return bottom >= 0; }
};

class FontFit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(font.loadFromFile(BRAKMOOR_SOURCE_DIR "/res/font/clean.ttf"));
        ASSERT_TRUE(target.create(windowWidth, windowHeight));
    }

    // Draws the texts in white on black and finds every pixel they touched,
    // however faint.
    Ink inkOf(const std::vector<sf::Text>& texts) {
        target.clear(sf::Color::Black);
        for (const sf::Text& text : texts) {
            target.draw(text);
        }
        target.display();
        const sf::Image image = target.getTexture().copyToImage();
        Ink ink;
        for (unsigned y = 0; y < windowHeight; ++y) {
            for (unsigned x = 0; x < windowWidth; ++x) {
                if (image.getPixel(x, y).r > 0) {
                    ink.top = std::min(ink.top, static_cast<int>(y));
                    ink.bottom = std::max(ink.bottom, static_cast<int>(y));
                    ink.left = std::min(ink.left, static_cast<int>(x));
                    ink.right = std::max(ink.right, static_cast<int>(x));
                }
            }
        }
        return ink;
    }

    sf::Text text(const std::string& string, unsigned size) const {
        sf::Text t(string, font, size);
        t.setFillColor(sf::Color::White);
        return t;
    }

    // A menu row as the menu scene draws it: the label from the panel's left
    // edge, a toggle's state right-aligned, both with their top at `y`.
    Ink menuRow(const std::string& label, const std::string& state, float y) {
        std::vector<sf::Text> texts{text(label, labelSize)};
        texts[0].setPosition(panelLeft + 10, y);
        if (!state.empty()) {
            sf::Text right = text(state, labelSize);
            right.setOrigin(right.getLocalBounds().width, 0);
            right.setPosition(panelLeft + panelWidth - 10, y);
            texts.push_back(right);
        }
        return inkOf(texts);
    }

    sf::Font font;
    sf::RenderTexture target;
};

TEST_F(FontFit, JoinScreenHeadingIsWhollyOnScreen) {
    // Size 48, origin at half its width and 1.5 times its height, placed at
    // (W / 2, 50) once the screen has slid in.
    sf::Text heading = text("Quick Play", labelSize);
    const sf::FloatRect bounds = heading.getLocalBounds();
    heading.setOrigin(bounds.width / 2, bounds.height * 1.5f);
    heading.setPosition(windowWidth / 2.0f, 50);
    const Ink ink = inkOf({heading});
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.top, 4) << "the heading's top must stay a few pixels inside the window";
    // The glyphs are there in full, not a sliver: cap height and descender.
    EXPECT_GE(ink.bottom - ink.top, 25);
    EXPECT_GT(ink.left, 0);
    EXPECT_LT(ink.right, static_cast<int>(windowWidth) - 1);
}

TEST_F(FontFit, NeighbouringMenuRowsDoNotOverlap) {
    struct Row {
        std::string label;
        std::string state; // a toggle's ON / OFF, empty for other items
    };
    // Neighbouring rows of the game's menus (spacers part the others), and
    // the letters that reach deepest above those that reach highest.
    const std::vector<std::vector<Row>> runs = {
        {{"Quick Play", ""}, {"More Game Modes", ""}},
        {{"Fullscreen", "OFF"}, {"FPS", "ON"}, {"Sounds", "OFF"}},
        {{"Speed Powerup", ""}, {"Rapid Fire Powerup", ""}, {"Large Bullet Powerup", ""}},
        {{"gjpqy Qy,;", ""}, {"bdfhklt ABDEFHKT 0147 !?", ""}},
    };
    for (const std::vector<Row>& run : runs) {
        for (size_t i = 0; i + 1 < run.size(); ++i) {
            SCOPED_TRACE(run[i].label + " above " + run[i + 1].label);
            const float y = 360;
            const Ink upper = menuRow(run[i].label, run[i].state, y);
            const Ink lower = menuRow(run[i + 1].label, run[i + 1].state, y + rowHeight);
            ASSERT_TRUE(upper.any());
            ASSERT_TRUE(lower.any());
            EXPECT_LT(upper.bottom, lower.top) << "the rows' ink shares a screen row";
            // Labels and right-aligned states stay inside the 500 px panel.
            for (const Ink& row : {upper, lower}) {
                EXPECT_GE(row.left, static_cast<int>(panelLeft));
                EXPECT_LT(row.right, static_cast<int>(panelLeft + panelWidth));
            }
        }
    }
}

} // namespace
