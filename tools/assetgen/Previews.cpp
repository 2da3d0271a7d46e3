/*
 * Composes one tall contact sheet of mock game scenes from the generated textures. drawPreviews
 * renders the board, tank selection and title scenes onto canvases of their own, halves the title
 * ones and places everything on the sheet beside an enlarged view of powerups and tanks. The
 * scenes look textures up by key and pass over a missing one, so an incomplete set still gives a
 * sheet. Within a scene the drawing order decides what covers what, as nothing is sorted by depth.
 */
#include "assetgen/Previews.h"

#include "assetgen/Compositor.h"
#include "assetgen/Palette.h"
#include "assetgen/Synth.h"
#include "assetgen/Text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float pi = 3.14159265358979f;
constexpr int boardOrigin = 60; // where the board's corner sits in its preview
constexpr int boardPreviewSize = 720;

using Textures = std::map<std::string, sf::Image>;

// Returns a pointer into the map, or null for an unknown key; callers test it before drawing. The
// pointer holds as long as the map keeps that entry.
const sf::Image* find(const Textures& t, const std::string& key) {
    const auto found = t.find(key);
    return found == t.end() ? nullptr : &found->second;
}

// A tank as the game draws it. `unit` is the size of one view unit in
// pixels (1 on the board, 2 in the tank selection's zoomed view).
void drawTank(Canvas& c, const Textures& t, float x, float y, float angle, const Colour& tint,
              float unit, int powerupType) {
    // The bottom layer stands for the whole tank: without it nothing is drawn, not even the
    // powerup glow.
    const sf::Image* layer0 = find(t, "tank0/layer0");
    if (layer0 == nullptr) {
        return;
    }
    const float w = static_cast<float>(layer0->getSize().x);
    const float h = static_cast<float>(layer0->getSize().y);
    // Offsets are in view units and grow with `unit`, so the layers keep their spacing relative to
    // the tank at any zoom. The pivot lies at 40% of the image width, not in the middle: for a
    // picture 100 wide it is x = 40.
    auto sprite = [&](const std::string& key, float px, float py, const Colour& colour) {
        const sf::Image* image = find(t, key);
        if (image == nullptr) {
            return;
        }
        const float iw = static_cast<float>(image->getSize().x);
        const float ih = static_cast<float>(image->getSize().y);
        drawSprite(
            c, *image,
            {0.8f * iw / 2, ih / 2, x + px * unit, y + py * unit, 0.7f * unit, angle, colour});
    };
    // A negative type means no powerup; otherwise it indexes the three beam colours, so 2 is the
    // highest. The glow goes first so that the tank covers its middle.
    if (powerupType >= 0) {
        for (float dy : {2.0f, 0.0f, -2.0f, -4.0f}) {
            sprite("tank0/powered", 0, dy, palette::powerupBeam[powerupType]);
        }
    }
    // Height is faked by stacking flat layers, later ones further up the screen. The bottom layer
    // is drawn twice, at 0 and -1, to thicken the base.
    sprite("tank0/layer0", 0, 0, tint);
    sprite("tank0/layer0", 0, -1, tint);
    sprite("tank0/layer1", 0, -2, tint);
    sprite("tank0/layer2", 0, -3, tint);
    sprite("tank0/layer3", 0, -4, tint);
    // Layers 4 to 6 go at -4, -5 and -6, so layer 4 lies straight on top of layer 3 at the same
    // height.
    for (int i = 0; i < 3; ++i) {
        sprite("tank0/layer" + std::to_string(4 + i), 0, -4.0f - i, tint);
    }
    (void)w;
    (void)h;
}

// Walls of a 10 x 10 grid, indexed by column and then row. right[x][y] stands between (x, y) and
// (x + 1, y), bottom[x][y] between (x, y) and (x, y + 1), so each inner wall is stored once.
struct Maze {
    bool right[10][10];
    bool bottom[10][10];
};

// A random perfect maze with a few extra openings, like a round's board.
Maze makeMaze() {
    // Starts with all walls standing and carves passages by a depth-first walk. The stack holds
    // the path from (0, 0) to the current cell; a cell with no unseen neighbour is popped, which
    // backtracks to the last one that may have a choice left. As a cell is entered once, the walk
    // opens 99 walls and leaves a single route between any two cells.
    Maze m{};
    for (auto& column : m.right) {
        std::fill(std::begin(column), std::end(column), true);
    }
    for (auto& column : m.bottom) {
        std::fill(std::begin(column), std::end(column), true);
    }
    Random random(7);
    bool seen[10][10] = {};
    std::vector<std::pair<int, int>> stack{{0, 0}};
    seen[0][0] = true;
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        std::vector<int> options;
        const int dx[4] = {1, -1, 0, 0};
        const int dy[4] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) {
            const int nx = x + dx[d];
            const int ny = y + dy[d];
            if (nx >= 0 && ny >= 0 && nx < 10 && ny < 10 && !seen[nx][ny]) {
                options.push_back(d);
            }
        }
        if (options.empty()) {
            stack.pop_back();
            continue;
        }
        const int d = options[random.next() % options.size()];
        const int nx = x + dx[d];
        const int ny = y + dy[d];
        // A wall belongs to the cell on its left or above it, so moves left and up clear the
        // neighbour's entry: going left from (3, 4) opens right[2][4], going up opens
        // bottom[3][3].
        if (d == 0) {
            m.right[x][y] = false;
        } else if (d == 1) {
            m.right[nx][ny] = false;
        } else if (d == 2) {
            m.bottom[x][y] = false;
        } else {
            m.bottom[nx][ny] = false;
        }
        seen[nx][ny] = true;
        stack.push_back({nx, ny});
    }
    // Adds loops to the maze. A pick may hit a wall that is already open, so 18 is an upper limit.
    for (int i = 0; i < 18; ++i) {
        // Modulo 9 keeps both indices at 8 or below, away from the entries in column and row 9
        // that lie on the outer border.
        const int x = static_cast<int>(random.next() % 9);
        const int y = static_cast<int>(random.next() % 9);
        (random.next() % 2 ? m.right : m.bottom)[x][y] = false;
    }
    return m;
}

// Paints from the ground up: background, shadow, floor, wall sides, powerups, tanks, bullets and
// finally wall tops.
Canvas boardPreview(const Textures& t) {
    Canvas c(boardPreviewSize, boardPreviewSize);
    if (const sf::Image* background = find(t, "background")) {
        // The texture is drawn at half size, so the step is half its size too: a picture 512 wide
        // repeats every 256 pixels.
        for (int y = 0; y < boardPreviewSize; y += static_cast<int>(background->getSize().y / 2)) {
            for (int x = 0; x < boardPreviewSize;
                 x += static_cast<int>(background->getSize().x / 2)) {
                drawSprite(c, *background,
                           {0, 0, static_cast<float>(x), static_cast<float>(y), 0.5f});
            }
        }
    } else {
        fillRect(c, 0, 0, boardPreviewSize, boardPreviewSize, rgb(236, 236, 236));
    }
    const float o = boardOrigin;
    if (const sf::Image* shadow = find(t, "board/shadow")) {
        drawSprite(c, *shadow, {0, 0, o - 50, o - 50});
    }
    // The floor of 10 x 10 cells of 60 pixels goes over a black square 4 pixels larger on each
    // side, and what still shows of the square is the outer wall.
    fillRect(c, o - 4, o - 4, 608, 608, palette::wallTop);
    fillRect(c, o, o, 600, 600, palette::board);

    const Maze maze = makeMaze();
    // Sides and tops are collected on separate canvases while the maze is walked once, because
    // they enter the picture at different moments: sides below the tanks, tops above them.
    Canvas sides(boardPreviewSize, boardPreviewSize);
    Canvas tops(boardPreviewSize, boardPreviewSize);
    const sf::Image* sideH = find(t, "wall/side-h");
    const sf::Image* sideV = find(t, "wall/side-v");
    for (int k = 0; k < 10; ++k) {
        for (int j = 0; j < 10; ++j) {
            // The last row is left out since its lower wall is the outer frame. For cell (0, 0)
            // the top covers y 118 to 122, centred on the grid line at 120, and the side hangs
            // below it from 122.
            if (j <= 8 && maze.bottom[k][j]) {
                fillRect(tops, o + 60 * k - 2, o + 60 * j + 58, 64, 4, palette::wallTop);
                if (sideH) {
                    drawSprite(sides, *sideH, {0, 0, o + 60 * k - 2, o + 60 * j + 62});
                }
            }
            // Same for the last column. The strip starts 2 pixels above the cell and ends 4 below
            // it, so it runs through the crossings at both ends.
            if (k <= 8 && maze.right[k][j]) {
                fillRect(tops, o + 60 * k + 58, o + 60 * j - 2, 4, 66, palette::wallTop);
                if (sideV) {
                    drawSprite(sides, *sideV, {0, 0, o + 60 * k + 58, o + 60 * j + 62});
                }
            }
            // Looks at the crossing at the cell's top left corner. Requiring k and j to be at
            // least 1 keeps the k - 1 and j - 1 lookups in range.
            if (k >= 1 && j >= 1 &&
                (maze.right[k - 1][j] || maze.bottom[k][j - 1] || maze.bottom[k - 1][j - 1])) {
                fillRect(tops, o + 60 * k - 2, o + 60 * j - 2, 4, 4, palette::wallTop);
            }
        }
    }
    // The opacity is applied once to the finished layer rather than sprite by sprite.
    c.drawCanvas(sides, 0, 0, 120.0f / 255.0f);

    // Powerups: one still falling with its beam, two at rest.
    const int powerCells[3][3] = {{2, 7, 25}, {6, 1, 200}, {8, 6, 4}};
    // Replays the falling animation step by step up to the given age. The casts cut off fractions,
    // which lets both values reach 0 in the end. For type 2 with age 4, drop goes 1000, 800, 640,
    // 512, 409 and beam 60, 54, 48, 43, 38.
    for (int type = 0; type < 3; ++type) {
        const int cx = powerCells[type][0];
        const int cy = powerCells[type][1];
        const int age = powerCells[type][2];
        int drop = 1000;
        int beam = 60;
        for (int i = 0; i < age; ++i) {
            drop = static_cast<int>(drop * 0.8);
            beam = beam >= 1 ? static_cast<int>(beam * 0.9) : 0;
        }
        if (beam > 0) {
            // Centres the beam in its cell and runs it from the top of the canvas to the cell's
            // middle. With width 38 in cell (8, 6) that is x = 551 and height 450; the start is
            // cut to 0 because o - 970 is negative.
            fillRect(c, (60 - beam) * 0.5f + 60 * cx + o, o - 970 > 0 ? o - 970 : 0.0f,
                     static_cast<float>(beam), o + 60 * cy + 30.0f, palette::powerupBeam[type],
                     Blend::Add);
        }
        // Five slices, each a pixel higher than the last, give the token its thickness. The age
        // also serves as the rotation angle.
        for (int layer = 0; layer < 5; ++layer) {
            const sf::Image* icon =
                find(t, "power/power" + std::to_string(type) + "/layer" + std::to_string(layer));
            if (icon) {
                drawSprite(c, *icon,
                           {30, 30, o + 60 * cx + 30.0f, o + 60 * cy - drop + 30.0f - layer, 1,
                            static_cast<float>(age)});
            }
        }
    }

    // Four tanks, one carrying a powerup, and a few bullets in flight.
    const float tanks[4][3] = {
        {1.5f, 1.5f, 20}, {7.5f, 2.5f, 145}, {3.5f, 8.5f, 290}, {8.5f, 8.5f, 230}};
    // Positions are in cells, so 1.5 is the middle of the second one. Tank 1 alone gets a powerup,
    // of type 1.
    for (int i = 0; i < 4; ++i) {
        drawTank(c, t, o + tanks[i][0] * 60, o + tanks[i][1] * 60, tanks[i][2], palette::player[i],
                 1.0f, i == 1 ? 1 : -1);
    }
    if (const sf::Image* bullet = find(t, "bullet/basic")) {
        // Half the width is used for both pivot coordinates, which expects a square picture.
        const float w = static_cast<float>(bullet->getSize().x);
        for (const auto& b : {std::pair{170.0f, 112.0f},
                              {230.0f, 150.0f},
                              {395.0f, 210.0f},
                              {330.0f, 450.0f},
                              {150.0f, 520.0f}}) {
            drawSprite(c, *bullet, {w / 2, w / 2, o + b.first, o + b.second, 0.6f});
        }
    }
    if (const sf::Image* big = find(t, "bullet/big")) {
        const float w = static_cast<float>(big->getSize().x);
        drawSprite(c, *big, {w / 2, w / 2, o + 445.0f, o + 390.0f, 1.0f});
    }
    // Last, so that tanks and bullets close to a wall disappear under its top.
    c.drawCanvas(tops, 0, 0);
    return c;
}

void drawBackground(Canvas& c, const Textures& t, float offset) {
    const sf::Image* background = find(t, "background");
    if (background == nullptr) {
        fillRect(c, 0, 0, static_cast<float>(c.width()), static_cast<float>(c.height()),
                 rgb(236, 236, 236));
        return;
    }
    // The width sets the step in both directions, so the tile has to be square.
    const int tile = static_cast<int>(background->getSize().x / 2);
    for (int y = 0; y < c.height(); y += tile) {
        // Starts one tile further left so that a shifted background leaves no gap: with offset 40
        // and a tile of 256 the columns begin at -216, 40, 296 and so on.
        for (float x = offset - tile; x < c.width(); x += tile) {
            drawSprite(c, *background, {0, 0, x, static_cast<float>(y), 0.5f});
        }
    }
}

// The tank selection screen at 1280 x 720, two players joined.
Canvas selectionPreview(const Textures& t, const TrueTypeFont& font) {
    const int w = 1280;
    const int h = 720;
    Canvas c(w, h);
    drawBackground(c, t, 40);
    fillRect(c, 0, 0, w, h, rgb(230, 230, 230), Blend::Multiply);
    // The bar is 45 pixels high with its inner top at 667, and an 8 pixel rim takes it down to the
    // bottom edge at 720. The red part is drawn over the grey one at 55% of its width, rim
    // included.
    const float barTop = h - h * 0.0625f - 8;
    fillRect(c, 0, barTop - 8, w - 2.0f, h * 0.0625f + 16, rgb(80, 80, 80));
    fillRect(c, 8, barTop, w - 18.0f, h * 0.0625f, rgb(107, 107, 107));
    fillRect(c, 0, barTop - 8, (w - 18.0f) * 0.55f + 16, h * 0.0625f + 16, rgb(178, 53, 53));
    fillRect(c, 8, barTop, (w - 18.0f) * 0.55f, h * 0.0625f, rgb(242, 75, 75));
    drawTextCentred(c, font, "Game is Starting...", 24, w / 2.0f, h - h * 0.03125f - 10,
                    rgb(255, 255, 255));
    drawTextCentred(c, font, "Quick Play", 48, w / 2.0f, 50 - 6, rgb(0, 0, 0));
    const char* pictures[4] = {"key/wasd", "key/arrows", "key/who-tf-came-up-with-this-one",
                               "key/numpad"};
    const bool joined[4] = {true, false, true, false};
    const float angles[4] = {300, 40, 200, 120};
    // Puts the tanks at x = 147.7, 467.7, 787.7 and 1107.7. Slots that nobody joined show the idle
    // grey, yet their key picture is drawn like the others.
    for (int i = 0; i < 4; ++i) {
        // The selection's zoomed view (one view unit is two pixels) puts
        // tank i at (W (2 / 3.25 - 1 / 2) + i W / 4, H / 2 + 20) and its
        // picture 200 px above it.
        const float screenX = w * (2.0f / 3.25f - 0.5f) + i * w / 4.0f;
        const float screenY = h / 2.0f + 20;
        drawTank(c, t, screenX, screenY, angles[i],
                 joined[i] ? palette::player[i] : palette::idleTank, 2.0f, -1);
        if (const sf::Image* picture = find(t, pictures[i])) {
            drawSprite(c, *picture, {250, 250, screenX, screenY - 200, 0.6f});
        }
    }
    return c;
}

// The title pictures hold only their visible part, centred on the logo: the
// game draws them about their centre.
float centreX(const sf::Image& picture) {
    return picture.getSize().x / 2.0f;
}
float centreY(const sf::Image& picture) {
    return picture.getSize().y / 2.0f;
}

// Title screen resting state: background, shadow at its final alpha, glow,
// logo, and the prompt.
Canvas titlePreview(const Textures& t, const TrueTypeFont& font, bool menu) {
    const int w = 1280;
    const int h = 720;
    Canvas c(w, h);
    drawBackground(c, t, 0);
    const sf::Image* text = find(t, "title-screen/text");
    const sf::Image* blur = find(t, "title-screen/text-blur");
    const sf::Image* shadow = find(t, "title-screen/shadow");
    // The menu variant is complete in itself: it draws the logo smaller and higher up, skips the
    // shadow and the prompt, and returns.
    if (menu) {
        const int x0 = w / 2 - 250;
        fillRect(c, x0 - 10.0f, h / 2.0f - 10, 520, h / 2.0f + 30, rgb(10, 10, 10));
        fillRect(c, static_cast<float>(x0), h / 2.0f, 500, h / 2.0f + 20, palette::menuPanel);
        fillRect(c, x0 + 6.0f, h / 2.0f + 55 - 40 + 15, 488, 42, rgb(70, 70, 70));
        const char* items[] = {"Quick Play", "More Game Modes", "", "Options", "", "Exit"};
        // y is moved on before an entry is drawn, 40 for a text and 20 for a spacer, so Quick Play
        // belongs to y = 400 and More Game Modes to 440.
        float y = h / 2.0f;
        for (const char* item : items) {
            if (*item == 0) {
                y += 20;
                continue;
            }
            y += 40;
            drawText(c, font, item, 48, x0 + 10.0f, y + 48 * 0.9f,
                     std::string(item) == "More Game Modes" ? rgb(150, 150, 150)
                                                            : rgb(255, 255, 255));
        }
        // The glow goes below the lettering; added on top it would brighten the letters as well.
        if (blur) {
            drawSprite(c, *blur,
                       {centreX(*blur), centreY(*blur), w / 2.0f, 200, 0.9f, 0, rgb(255, 255, 255),
                        Blend::Add});
        }
        if (text) {
            drawSprite(c, *text, {centreX(*text), centreY(*text), w / 2.0f, 200, 0.9f});
        }
        return c;
    }
    drawTextCentred(c, font, "Press Space to Start", 48, w / 2.0f, h - 64.0f - 12, rgb(30, 30, 30));
    // Shadow, glow, letters: the black shadow would dim the glow if it came later.
    if (shadow) {
        drawSprite(
            c, *shadow,
            {centreX(*shadow), centreY(*shadow), w / 2.0f, h / 2.0f, 1, 0, rgb(0, 0, 0, 99)});
    }
    if (blur) {
        drawSprite(c, *blur,
                   {centreX(*blur), centreY(*blur), w / 2.0f, h / 2.0f, 1, 0, rgb(255, 255, 255),
                    Blend::Add});
    }
    if (text) {
        drawSprite(c, *text, {centreX(*text), centreY(*text), w / 2.0f, h / 2.0f});
    }
    return c;
}

// The logo landing: over the dark cover, where the additive glow shows most.
Canvas titleLandingPreview(const Textures& t) {
    Canvas c(1280, 720);
    // Draws the same three logo pictures as the title screen, but with the shadow at full alpha
    // and no background texture.
    fillRect(c, 0, 0, 1280, 720, rgb(30, 30, 30));
    if (const sf::Image* shadow = find(t, "title-screen/shadow")) {
        drawSprite(c, *shadow,
                   {centreX(*shadow), centreY(*shadow), 640, 360, 1, 0, rgb(0, 0, 0, 255)});
    }
    if (const sf::Image* blur = find(t, "title-screen/text-blur")) {
        drawSprite(
            c, *blur,
            {centreX(*blur), centreY(*blur), 640, 360, 1, 0, rgb(255, 255, 255), Blend::Add});
    }
    if (const sf::Image* text = find(t, "title-screen/text")) {
        drawSprite(c, *text, {centreX(*text), centreY(*text), 640, 360});
    }
    return c;
}

Canvas toCanvas(const sf::Image& image) {
    return canvasFromImage(image);
}

} // namespace

Previews drawPreviews(const AssetWriter& assets, const TrueTypeFont& font) {
    const Textures& t = assets.textures();
    const Canvas board = boardPreview(t);
    const Canvas selection = selectionPreview(t, font);
    const Canvas title = titlePreview(t, font, false);
    const Canvas menu = titlePreview(t, font, true);
    const Canvas landing = titleLandingPreview(t);

    // These scenes are drawn at full size and then reduced to 640 x 360, so their layout keeps
    // using screen coordinates.
    const Canvas titleHalf = toCanvas(shrink(title.toImage(), 2));
    const Canvas menuHalf = toCanvas(shrink(menu.toImage(), 2));
    const Canvas landingHalf = toCanvas(shrink(landing.toImage(), 2));

    const int width = 1280 + 0;
    // Rows of 720, 720, 360 and 360 with gaps of 20 make 2220. The y positions passed to
    // drawCanvas below repeat these sums, so a changed row height has to be carried over there.
    const int height = boardPreviewSize + 20 + 720 + 20 + 360 + 20 + 360;
    Canvas out(width, height);
    out.drawCanvas(board, 0, 0);
    // The powerups and a tank enlarged beside the board, to see the detail.
    Canvas zoom(520, boardPreviewSize);
    fillRect(zoom, 0, 0, 520, boardPreviewSize, palette::board);
    for (int type = 0; type < 3; ++type) {
        for (int layer = 0; layer < 5; ++layer) {
            const sf::Image* icon =
                find(t, "power/power" + std::to_string(type) + "/layer" + std::to_string(layer));
            if (icon) {
                // The slices move 3 pixels apart to match the scale of 3, otherwise the stack
                // would look flatter than on the board.
                drawSprite(zoom, *icon,
                           {30, 30, 90.0f + 170 * type, 100.0f - 3 * layer, 3, 20.0f * type});
            }
        }
    }
    // Two by two: x is 130 or 390, y is 300 or 470. The upper pair uses player colours 0 and 2,
    // the lower pair the idle grey, and tank 1 shows powerup type 0.
    for (int i = 0; i < 4; ++i) {
        drawTank(zoom, t, 130.0f + 260 * (i % 2), 300.0f + 170 * (i / 2), 30.0f + 100 * i,
                 i < 2 ? palette::player[i * 2] : palette::idleTank, 4.0f, i == 1 ? 0 : -1);
    }
    out.drawCanvas(zoom, boardPreviewSize + 40, 0);
    out.drawCanvas(selection, 0, boardPreviewSize + 20);
    out.drawCanvas(titleHalf, 0, boardPreviewSize + 760);
    out.drawCanvas(menuHalf, 660, boardPreviewSize + 760);
    out.drawCanvas(landingHalf, 0, boardPreviewSize + 760 + 380);
    return {std::move(out), height};
}
