/*
 * Draws a full-window help page with the keys, powerups and rules, and turns key codes into
 * readable names. The page is written in fixed layout coordinates; a helper made anew for each
 * frame converts them to window pixels with one scale and one origin, so the proportions hold in
 * any window shape. A key or controller press leads to a close that takes effect once and either
 * requests the menu scene or merely marks the page closed for the code that shows it.
 */
#include "scenes/HowToPlayScene.h"

#include "app/AppState.h"
#include "app/Colours.h"
#include "app/Sound.h"
#include "assets/Resources.h"
#include "game/Player.h"
#include "game/Powerup.h"
#include "game/Tuning.h"
#include "scenes/MenuScene.h"
#include "scenes/PowerupBadge.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <algorithm>
#include <array>

namespace {

// Laid out for 1280 x 720 and scaled as a whole to the window (the glyphs
// are made at the scaled size, so they stay sharp).
constexpr float layoutWidth = 1280.0f;
constexpr float layoutHeight = 720.0f;
const sf::Color pageColour(18, 18, 18);
const sf::Color headingColour(255, 214, 90);
const sf::Color bodyColour(235, 235, 235);
const sf::Color hintColour(190, 190, 190);
// Player colours keep their hue; a black outline holds them off any ground.
const sf::Color nameOutline(0, 0, 0);
constexpr float nameOutlineWidth = 3.0f;
constexpr unsigned titleSize = 56;
constexpr unsigned headingSize = 34;
constexpr unsigned bodySize = 25;
constexpr float margin = 70.0f;
// Columns of the keys table.
constexpr std::array<float, 4> keyColumns = {margin, 260.0f, 620.0f, 960.0f};
// Top of the heading row; the players' rows follow at 144, 176, 208 and 240, which leaves room for
// the next heading at 280.
constexpr float keysTop = 112.0f;
constexpr float keyRow = 32.0f;
// Three rows of 50 end at 472, just above the last section's heading at 486. Another powerup means
// moving that section down.
constexpr float powerupsTop = 322.0f;
constexpr float powerupRow = 50.0f;
constexpr float powerupIconX = 100.0f;
constexpr float powerupBadgeX = 150.0f;
constexpr float powerupTextX = 190.0f;
constexpr float powerupBadgeZoom = 1.6f;
// The powerup as it lies on the board, a little smaller than its 60 px.
constexpr float powerupIconScale = 0.7f;
// The signs of effects that run out are shown part-way through.
constexpr float shownTimeLeft = 0.65f;
constexpr float roundsTop = 528.0f;
// A section's heading stands this far above its first line.
constexpr float headingRise = 42.0f;
// A line of text beside a powerup's pictures is raised by this to centre it.
constexpr float powerupTextRaise = 17.0f;
// Four lines start at 528, 559, 590 and 621; a fifth at 652 would come close to the hint at 684.
constexpr float roundsRow = 31.0f;
constexpr float hintBottom = 684.0f;
// Textures are numbered from layer0, so five layers end at layer4.
constexpr int powerLayers = 5;

struct PowerupLine {
    int type;
    const char* text;
};

// Drawn in this order. The durations and the fragment count are plain text, not taken from the
// tuning values, so a change there has to be repeated here.
const PowerupLine powerupLines[] = {
    {SpeedType, "Speed: faster driving, turning and bullets for 5.5 seconds"},
    {RapidFireType, "Rapid fire: hold fire to keep firing, fast, for 5.5 seconds"},
    {LargeBulletType, "Large bullet: the next shot bursts into 15 fragments (fire while "
                      "reloading and it is lost)"},
};

// As above, the 1.5 seconds are written out by hand.
const char* const roundsLines[] = {
    "Bullets rebound from the walls and destroy any tank they touch, your own too.",
    "Drive over a powerup to carry it; the sign beside the tank shows it and how long it lasts.",
    "The last tank standing wins the round once it has lasted 1.5 seconds more; none left: a draw.",
    "A match (More Game Modes) goes on until a player has won the rounds it needs.",
};

// Keeps a reference to the target, so it must not outlive it; draw() makes one on the stack for
// each frame.
class Page {
public:
    Page(sf::RenderTarget& target, float scale, sf::Vector2f origin)
        : target(target), scale(scale), origin(origin) {}

    // Text with its top left at layout point `at`.
    void text(const std::string& string, unsigned size, sf::Color colour, sf::Vector2f at,
              bool outlined = false) {
        // Decoded as UTF-8, because a plain std::string would be converted by the current locale.
        sf::Text text(sf::String::fromUtf8(string.begin(), string.end()),
                      Resources::getFont("clean"), scaled(size));
        text.setFillColor(colour);
        if (outlined) {
            text.setOutlineColor(nameOutline);
            // Outlines are measured in pixels, so the width has to grow with the page like the
            // glyphs.
            text.setOutlineThickness(nameOutlineWidth * scale);
        }
        text.setPosition(place(at));
        target.draw(text);
    }

    void centredText(const std::string& string, unsigned size, sf::Color colour, float y) {
        // Unlike text(), this does not decode UTF-8; the strings passed to it are plain ASCII.
        sf::Text text(string, Resources::getFont("clean"), scaled(size));
        text.setFillColor(colour);
        text.setOrigin(text.getLocalBounds().width / 2, 0);
        text.setPosition(place({layoutWidth / 2, y}));
        target.draw(text);
    }

    // The powerup as it lies on the board, and the sign a tank carrying it shows.
    void powerup(int type, float y) {
        // Type 2, for instance, gives "power/power2/layer0" for its lowest layer.
        const std::string key = "power/power" + std::to_string(type) + "/layer";
        for (int layer = 0; layer < powerLayers; ++layer) {
            sf::Sprite sprite(Resources::getTexture(key + std::to_string(layer)));
            const sf::Vector2u size = sprite.getTexture()->getSize();
            // Centred on its own texture, so layers of different sizes would still stack around
            // one point.
            sprite.setOrigin(size.x / 2.0f, size.y / 2.0f);
            sprite.setScale(scale * powerupIconScale, scale * powerupIconScale);
            // Each layer lies one layout unit higher and covers the one before, up to 4 units for
            // the last, which gives the stack its height.
            sprite.setPosition(place({powerupIconX, y - static_cast<float>(layer)}));
            target.draw(sprite);
        }
        // The sign is drawn in board units: a view puts it in place, enlarged.
        const sf::View previous = target.getView();
        const float zoom = powerupBadgeZoom * scale;
        const sf::Vector2f size(target.getSize());
        // Showing size / zoom units across the whole window makes one unit zoom pixels large. At
        // scale 1 in 1280 x 720 the zoom is 1.6 and the view 800 x 450, so the sign's 150 pixels
        // become 93.75 units.
        sf::View view(sf::FloatRect(0, 0, size.x / zoom, size.y / zoom));
        const sf::Vector2f centre = place({powerupBadgeX, y}) / zoom;
        target.setView(view);
        // The offset is taken off beforehand so that the sign itself, not the tank position it is
        // drawn beside, falls on the centre. A large bullet has no time running out and therefore
        // gets no value.
        PowerupBadge::draw(
            target, centre - PowerupBadge::offset,
            {type, type == LargeBulletType ? std::nullopt : std::optional<float>(shownTimeLeft)});
        target.setView(previous);
    }

private:
    unsigned scaled(unsigned size) const {
        // Rounds to nearest: 25 at scale 1.5 is 37.5 and becomes 38.
        return static_cast<unsigned>(static_cast<float>(size) * scale + 0.5f);
    }
    // Scaled first and then shifted; the origin is already in pixels.
    sf::Vector2f place(sf::Vector2f at) const { return origin + at * scale; }

    sf::RenderTarget& target;
    float scale;
    sf::Vector2f origin;
};

std::string keyPair(sf::Keyboard::Key first, sf::Keyboard::Key second) {
    return keyName(first) + " / " + keyName(second);
}

} // namespace

// The range tests rely on SFML numbering letters and digits without gaps: D lies three after A and
// gives 'D'. A key outside the ranges and the switch, including an unknown one, shows as "?", so a
// new default binding may need a case here.
std::string keyName(sf::Keyboard::Key key) {
    if (key >= sf::Keyboard::A && key <= sf::Keyboard::Z) {
        return std::string(1, static_cast<char>('A' + (key - sf::Keyboard::A)));
    }
    if (key >= sf::Keyboard::Num0 && key <= sf::Keyboard::Num9) {
        return std::string(1, static_cast<char>('0' + (key - sf::Keyboard::Num0)));
    }
    if (key >= sf::Keyboard::Numpad0 && key <= sf::Keyboard::Numpad9) {
        return "Numpad " + std::string(1, static_cast<char>('0' + (key - sf::Keyboard::Numpad0)));
    }
    switch (key) {
    case sf::Keyboard::Left:
        return "Left";
    case sf::Keyboard::Right:
        return "Right";
    case sf::Keyboard::Up:
        return "Up";
    case sf::Keyboard::Down:
        return "Down";
    case sf::Keyboard::Space:
        return "Space";
    case sf::Keyboard::Enter:
        return "Enter";
    case sf::Keyboard::RControl:
        return "Right Ctrl";
    case sf::Keyboard::LControl:
        return "Left Ctrl";
    case sf::Keyboard::RShift:
        return "Right Shift";
    case sf::Keyboard::LShift:
        return "Left Shift";
    case sf::Keyboard::F1:
        return "F1";
    default:
        return "?";
    }
}

HowToPlayScene::HowToPlayScene(bool ownScene) : ownScene(ownScene) {
    // Escape closes the page, here rather than by a menu action.
    escapeAction = "null";
}

void HowToPlayScene::keyPressed(sf::Keyboard::Key key) {
    bool leave = key == sf::Keyboard::Space || key == sf::Keyboard::Enter ||
                 key == sf::Keyboard::Escape || key == pageKey;
    // keyLayouts is indexed by player number, so counting starts at 1.
    for (int number = 1; number <= 4; ++number) {
        leave = leave || key == keyLayouts[number].fire;
    }
    if (leave) {
        close();
    }
}

// The player number is ignored: whichever controller sends it can close the page.
void HowToPlayScene::controllerPressed(int, PadInput input) {
    if (input == PadInput::Fire || input == PadInput::Back) {
        close();
    }
}

void HowToPlayScene::close() {
    // A second press before the page is gone would otherwise play the sound again and request
    // another scene.
    if (closed) {
        return;
    }
    closed = true;
    playSound("menu/deactivate");
    // Without a scene of its own the page only sets `closed`; whoever shows it has to look at
    // that.
    if (ownScene) {
        changeScene(std::make_unique<MenuScene>());
    }
}

void HowToPlayScene::draw(sf::RenderTarget& target) {
    // Restored at the end, so the page can be drawn over something else without disturbing its
    // view.
    const sf::View previous = target.getView();
    target.setView(target.getDefaultView());
    const sf::Vector2f size(target.getSize());
    sf::RectangleShape ground(size);
    ground.setFillColor(pageColour);
    // Covers the full window, including the strips beside or below the scaled layout.
    target.draw(ground);

    // The smaller ratio lets the whole layout fit, and the origin centres what is left. At 1920 x
    // 1200 the scale is 1.5 and the origin (0, 60), so layout point (70, 112) lands at (105, 228).
    const float scale = std::min(size.x / layoutWidth, size.y / layoutHeight);
    Page page(target, scale,
              {(size.x - layoutWidth * scale) / 2, (size.y - layoutHeight * scale) / 2});
    page.centredText("How to Play", titleSize, sf::Color::White, 12);

    page.text("Keys", headingSize, headingColour, {margin, keysTop - headingRise});
    const char* const columns[] = {"Player", "Turn left / right", "Forward / back",
                                   "Fire (and join)"};
    // Counts by keyColumns, so `columns` needs an entry for each of its positions.
    for (std::size_t c = 0; c < keyColumns.size(); ++c) {
        page.text(columns[c], bodySize, hintColour, {keyColumns[c], keysTop});
    }
    for (int number = 1; number <= 4; ++number) {
        const KeyLayout& keys = keyLayouts[number];
        const float y = keysTop + keyRow * static_cast<float>(number);
        page.text(playerColourNames[number], bodySize, playerColours[number], {keyColumns[0], y},
                  true);
        page.text(keyPair(keys.left, keys.right), bodySize, bodyColour, {keyColumns[1], y});
        page.text(keyPair(keys.forward, keys.back), bodySize, bodyColour, {keyColumns[2], y});
        page.text(keyName(keys.fire), bodySize, bodyColour, {keyColumns[3], y});
    }

    page.text("Powerups", headingSize, headingColour, {margin, powerupsTop - headingRise});
    // y is the middle of a row here, 347 for the first, since the pictures are centred on it; the
    // text is raised to match.
    float y = powerupsTop + powerupRow / 2;
    for (const PowerupLine& line : powerupLines) {
        page.powerup(line.type, y);
        page.text(line.text, bodySize, bodyColour, {powerupTextX, y - powerupTextRaise});
        y += powerupRow;
    }

    page.text("Rounds and matches", headingSize, headingColour, {margin, roundsTop - headingRise});
    y = roundsTop;
    for (const char* line : roundsLines) {
        page.text(line, bodySize, bodyColour, {margin, y});
        y += roundsRow;
    }
    page.centredText("Space, Enter, Escape or fire: back", bodySize, hintColour, hintBottom);
    target.setView(previous);
}
