#include "app/Background.h"

#include <algorithm>
#include <cmath>

namespace {

// The pattern is drawn at half its texture's size.
const float tileScale = 0.5f;
// Pixels per tick the pattern moves to the right.
const float scrollStep = 0.6f;
// Columns reach this far past the right edge, so the wrap never shows a gap.
const double rightOverrun = 32;
// Up to this many tiles are laid one by one (in one draw); a pattern that
// needs more is one sprite over the repeated texture.
const int maxTilesLaidOneByOne = 256;

} // namespace

BackgroundScene::BackgroundScene(sf::Texture& texture) {
    texture.setRepeated(true);
    sprite.setTexture(texture);
    // A picture one pixel wide would make tiles of half a pixel, which round
    // to nothing: it is drawn at its own size instead.
    const float scale = texture.getSize().x * tileScale >= 1 ? tileScale : 1.0f;
    sprite.setScale(scale, scale);
    tileSize = static_cast<int>(texture.getSize().x * sprite.getScale().x);
}

void BackgroundScene::scroll() {
    scrollOffset += scrollStep;
    if (scrollOffset >= tileSize) {
        scrollOffset -= tileSize;
    }
}

BackgroundScene::Coverage BackgroundScene::coverage(sf::Vector2u targetSize) const {
    Coverage tiles;
    if (tileSize <= 0) {
        return tiles;
    }
    const double width = targetSize.x;
    const double height = targetSize.y;
    // Counted the way the tiles are laid, so the edges fall where they
    // always have.
    for (double x = scrollOffset; x < width + tileSize + rightOverrun; x += tileSize) {
        ++tiles.columns;
    }
    for (double y = 0; y < height + tileSize; y += tileSize) {
        ++tiles.rows;
    }
    tiles.origin = {static_cast<float>(scrollOffset - tileSize), 0.0f};
    return tiles;
}

bool BackgroundScene::laysTilesOneByOne(const Coverage& tiles) {
    return tiles.columns * tiles.rows <= maxTilesLaidOneByOne;
}

void BackgroundScene::draw(sf::RenderTarget& target) {
    const Coverage tiles = coverage(target.getSize());
    const sf::Texture* texture = sprite.getTexture();
    if (tiles.columns == 0 || texture == nullptr) {
        return;
    }
    if (!laysTilesOneByOne(tiles)) {
        // A tiny pattern: one sprite over the repeated texture, whatever
        // the number of tiles.
        // Tiles step by tileSize both ways: a picture less tall than wide
        // repeats on down to where its rows of tiles reach.
        const float scale = sprite.getScale().x;
        const auto reach = [scale](int steps, int tile) {
            return static_cast<int>(std::ceil(steps * tile / scale));
        };
        sprite.setTextureRect({0, 0,
                               std::max(static_cast<int>(texture->getSize().x) * tiles.columns,
                                        reach(tiles.columns, tileSize)),
                               std::max(static_cast<int>(texture->getSize().y) * tiles.rows,
                                        reach(tiles.rows, tileSize))});
        sprite.setPosition(tiles.origin);
        target.draw(sprite);
        return;
    }
    // Each tile as its own sprite, so the picture is the same to the pixel,
    // all in one draw.
    sprite.setTextureRect(
        {0, 0, static_cast<int>(texture->getSize().x), static_cast<int>(texture->getSize().y)});
    double x = scrollOffset;
    for (int column = 0; column < tiles.columns; ++column, x += tileSize) {
        double y = 0;
        for (int row = 0; row < tiles.rows; ++row, y += tileSize) {
            sprite.setPosition(static_cast<float>(x - tileSize), static_cast<float>(y));
            tileBatch.add(target, sprite);
        }
    }
    tileBatch.flush(target);
}
