/*
 * Builds one large picture from the textures the asset writer holds and saves it. Each texture
 * becomes a cell with a display copy and a size label, and the cells are then flowed into rows.
 * The sheet's height is known only after that and after the previews are drawn, so the canvas is
 * created late and filled in a second pass.
 */
#include "assetgen/ContactSheet.h"

#include "assetgen/Compositor.h"
#include "assetgen/Previews.h"
#include "assetgen/Text.h"

#include <algorithm>

namespace {

constexpr int sheetWidth = 1600;
constexpr int margin = 24;
constexpr int gap = 20;
constexpr int labelHeight = 40;
const Colour sheetBackground = rgb(122, 124, 128);
const Colour cellBackground = rgb(108, 110, 114);
const Colour labelColour = rgb(255, 255, 255);
const Colour sizeColour = rgb(210, 212, 216);
const Colour headingColour = rgb(255, 255, 255);

// Small textures are enlarged (crisp pixels) and large ones shrunk so that
// every one is easy to look at.
int magnification(const sf::Image& image) {
    const unsigned largest = std::max(image.getSize().x, image.getSize().y);
    // The longer side decides: a 64 pixel texture is shown three times as large, at 192.
    return largest <= 30 ? 4 : largest <= 90 ? 3 : 1;
}

int reduction(const sf::Image& image) {
    const unsigned largest = std::max(image.getSize().x, image.getSize().y);
    // These thresholds start at 400, well above the 90 where enlarging ends, so an image is never
    // both shrunk and enlarged.
    return largest >= 1000 ? 4 : largest >= 400 ? 2 : 1;
}

struct Cell {
    std::string key;
    sf::Image shown;
    std::string size;
};

} // namespace

void writeContactSheet(const AssetWriter& assets, const TrueTypeFont& font,
                       const std::filesystem::path& path) {
    std::vector<Cell> cells;
    for (const auto& [key, image] : assets.textures()) {
        // The label takes the original size here, before the display copy is scaled.
        Cell cell{key, image,
                  std::to_string(image.getSize().x) + " x " + std::to_string(image.getSize().y)};
        const int down = reduction(image);
        if (down > 1) {
            cell.shown = shrink(image, down);
            cell.size += "  (shown 1/" + std::to_string(down) + ")";
        }
        const int up = magnification(image);
        if (up > 1) {
            sf::Image big;
            big.create(image.getSize().x * up, image.getSize().y * up);
            for (unsigned y = 0; y < big.getSize().y; ++y) {
                for (unsigned x = 0; x < big.getSize().x; ++x) {
                    // Integer division repeats each source pixel: with up = 3, columns 0 to 2 all
                    // read source column 0.
                    big.setPixel(x, y, image.getPixel(x / up, y / up));
                }
            }
            cell.shown = big;
            cell.size += "  (shown x" + std::to_string(up) + ")";
        }
        cells.push_back(cell);
    }

    // Flow the cells into rows.
    struct Placed {
        // Points into the cells vector, which must not grow once cells are placed, or this would
        // dangle.
        const Cell* cell;
        int x, y, w, h;
    };
    std::vector<Placed> placed;
    int x = margin;
    int y = margin + 40;
    int rowHeight = 0;
    for (const Cell& cell : cells) {
        // The cell must hold the picture and both labels, so the texts are measured at 13 and 16,
        // the sizes they are drawn with below.
        const int w = std::max(static_cast<int>(cell.shown.getSize().x),
                               static_cast<int>(font.textWidth(cell.size, 13)) + 8);
        const int cellW = std::max(w, static_cast<int>(font.textWidth(cell.key, 16)) + 8);
        const int cellH = static_cast<int>(cell.shown.getSize().y) + labelHeight;
        // A cell that would cross the right margin starts a new row, below the tallest cell of the
        // current one. Two cells 800 wide do not share a row: the second would start at 844 and
        // end at 1644, past 1576.
        if (x + cellW > sheetWidth - margin) {
            x = margin;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        placed.push_back({&cell, x, y, cellW, cellH});
        x += cellW + gap;
        rowHeight = std::max(rowHeight, cellH);
    }
    // At this point y is still the top of the last row, so that row's height is added here.
    const int previewsTop = y + rowHeight + gap + 20;
    const Previews previews = drawPreviews(assets, font);
    const int height = previewsTop + 40 + previews.height + margin;

    Canvas sheet(sheetWidth, height);
    fillRect(sheet, 0, 0, sheetWidth, static_cast<float>(height), sheetBackground);
    drawText(sheet, font, "Brakmoor asset set: every texture under its key", 24, margin,
             margin + 20, headingColour);
    for (const Placed& p : placed) {
        fillRect(sheet, p.x - 4.0f, p.y - 4.0f, p.w + 8.0f, p.h + 4.0f, cellBackground);
        // The braces set only origin and position; scale 1, no rotation, white tint and alpha
        // blending come from the defaults.
        drawSprite(sheet, p.cell->shown, {0, 0, static_cast<float>(p.x), static_cast<float>(p.y)});
        const float labelTop = p.y + static_cast<float>(p.cell->shown.getSize().y);
        drawText(sheet, font, p.cell->key, 16, p.x + 2.0f, labelTop + 18, labelColour);
        drawText(sheet, font, p.cell->size, 13, p.x + 2.0f, labelTop + 34, sizeColour);
    }
    drawText(sheet, font, "As the game draws them (1:1)", 24, margin, previewsTop + 20,
             headingColour);
    sheet.drawCanvas(previews.canvas, (sheetWidth - previews.canvas.width()) / 2, previewsTop + 40);

    std::error_code error;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
    }
    // The error code from creating the folder is not checked, because saving into a folder that is
    // not there fails and throws here.
    if (!sheet.toImage().saveToFile(path.string())) {
        throw GenerationError{"cannot write " + path.string()};
    }
}
