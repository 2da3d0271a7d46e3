#include "assetgen/BoardArt.h"

#include "assetgen/Palette.h"
#include "assetgen/Path.h"
#include "assetgen/Synth.h"

#include <vector>

namespace {

// Wall side faces. The game draws them into one layer and lays that over
// the board at alpha 120. Neighbouring faces overlap by 4 px, so instead of
// translucent black (which would darken every overlap) each row is an opaque
// grey that gives the same result over the board colour.
constexpr int horizontalSideWidth = 64; // under a horizontal wall's 64 px bar
constexpr int verticalSideWidth = 4;    // under a vertical wall's lower end
// Darkness per row from the wall's bottom edge down: the face, then its
// shadow fading out on the board.
const std::vector<float> sideProfile = {1.0f,  1.0f,  0.96f, 0.92f, 0.86f,
                                        0.42f, 0.24f, 0.12f, 0.05f};

constexpr int shadowSize = 700;
constexpr int boardInset = 50; // the board's corner inside the shadow picture
constexpr int boardSize = 600;

constexpr int backgroundSize = 512; // drawn at half size: a 256 px tile
constexpr int backgroundCells = 4;  // maze cells per tile side
constexpr uint64_t backgroundSeed = 20181124;

Canvas wallSide(int width) {
    const int height = static_cast<int>(sideProfile.size());
    Canvas c(width, height);
    for (int y = 0; y < height; ++y) {
        Mask row(width, height);
        for (int x = 0; x < width; ++x) {
            row.ref(x, y) = 1.0f;
        }
        c.paint(row, shade(palette::board, 1.0f - sideProfile[y]));
    }
    return c;
}

Canvas boardShadow() {
    Canvas c(shadowSize, shadowSize);
    // A wide soft shadow falling to the lower right, and a tight one that
    // grounds the board's edge.
    const Mask wide = blurred(
        rasterise(Path::rectangle(boardInset + 4.0f, boardInset + 8.0f, boardSize, boardSize),
                  shadowSize, shadowSize),
        12.0f);
    const Mask tight = blurred(rasterise(Path::rectangle(boardInset - 2.0f, boardInset,
                                                         boardSize + 4.0f, boardSize + 6.0f),
                                         shadowSize, shadowSize),
                               3.0f);
    c.paint(wide, rgb(0, 0, 0, 120));
    c.paint(tight, rgb(0, 0, 0, 70));
    return c;
}

// Blur of a tile that repeats: the tile is padded with its own opposite
// edges first, so the result still joins seamlessly.
Mask wrappedBlur(const Mask& tile, float sigma) {
    const int pad = 32;
    const int w = tile.width;
    const int h = tile.height;
    Mask padded(w + 2 * pad, h + 2 * pad);
    for (int y = 0; y < padded.height; ++y) {
        for (int x = 0; x < padded.width; ++x) {
            padded.ref(x, y) = tile.at((x - pad + w) % w, (y - pad + h) % h);
        }
    }
    const Mask soft = blurred(padded, sigma);
    Mask out(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            out.ref(x, y) = soft.at(x + pad, y + pad);
        }
    }
    return out;
}

// A maze on a torus, so the tile repeats without seams: the game's board,
// faintly, behind the menus.
Canvas background() {
    const int n = backgroundCells;
    std::vector<bool> right(n * n, true);
    std::vector<bool> down(n * n, true);
    std::vector<bool> seen(n * n, false);
    Random random(backgroundSeed);
    std::vector<int> stack{0};
    seen[0] = true;
    while (!stack.empty()) {
        const int cell = stack.back();
        const int x = cell % n;
        const int y = cell / n;
        const int neighbours[4] = {y * n + (x + 1) % n, y * n + (x + n - 1) % n,
                                   ((y + 1) % n) * n + x, ((y + n - 1) % n) * n + x};
        std::vector<int> open;
        for (int d = 0; d < 4; ++d) {
            if (!seen[neighbours[d]]) {
                open.push_back(d);
            }
        }
        if (open.empty()) {
            stack.pop_back();
            continue;
        }
        const int d = open[random.next() % open.size()];
        const int next = neighbours[d];
        if (d == 0) {
            right[cell] = false;
        } else if (d == 1) {
            right[next] = false;
        } else if (d == 2) {
            down[cell] = false;
        } else {
            down[next] = false;
        }
        seen[next] = true;
        stack.push_back(next);
    }

    const float cellSize = static_cast<float>(backgroundSize) / n;
    const float half = 4.0f; // half the line thickness
    Mask lines(backgroundSize, backgroundSize);
    auto segment = [&](float x0, float y0, float x1, float y1) {
        // Drawn at every wrapped position so lines crossing an edge continue
        // on the other side.
        for (int oy = -1; oy <= 1; ++oy) {
            for (int ox = -1; ox <= 1; ++ox) {
                const float dx = static_cast<float>(ox * backgroundSize);
                const float dy = static_cast<float>(oy * backgroundSize);
                lines = unite(lines,
                              rasterise(Path::capsule({x0 + dx, y0 + dy}, {x1 + dx, y1 + dy}, half),
                                        backgroundSize, backgroundSize));
            }
        }
    };
    for (int cell = 0; cell < n * n; ++cell) {
        const float x = (cell % n) * cellSize;
        const float y = (cell / n) * cellSize;
        if (right[cell]) {
            segment(x + cellSize, y, x + cellSize, y + cellSize);
        }
        if (down[cell]) {
            segment(x, y + cellSize, x + cellSize, y + cellSize);
        }
    }

    Canvas c(backgroundSize, backgroundSize);
    c.paint(Mask(backgroundSize, backgroundSize, 1.0f), palette::backgroundBase);
    // The lines cast a soft shadow down and to the right, like the walls.
    const Mask shadow = wrappedBlur(lines, 5.0f);
    Mask shadowWrapped(backgroundSize, backgroundSize);
    for (int y = 0; y < backgroundSize; ++y) {
        for (int x = 0; x < backgroundSize; ++x) {
            const int sx = (x - 6 + backgroundSize) % backgroundSize;
            const int sy = (y - 8 + backgroundSize) % backgroundSize;
            shadowWrapped.ref(x, y) = shadow.at(sx, sy);
        }
    }
    c.paint(shadowWrapped, rgb(0, 0, 0, 14));
    c.paint(lines, palette::backgroundLine);
    return c;
}

} // namespace

void writeBoardArt(AssetWriter& out) {
    out.texture("board/shadow", boardShadow());
    out.texture("wall/side-h", wallSide(horizontalSideWidth));
    out.texture("wall/side-v", wallSide(verticalSideWidth));
}

void writeBackground(AssetWriter& out) {
    out.texture("background", background());
}
