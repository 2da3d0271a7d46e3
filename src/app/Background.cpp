#include "app/Background.h"

namespace {

// The pattern is drawn at half its texture's size.
const float tileScale = 0.5f;
// Pixels per tick the pattern moves to the right.
const float scrollStep = 0.6f;
// Columns reach this far past the right edge, so the wrap never shows a gap.
const double rightOverrun = 32;

} // namespace

BackgroundScene::BackgroundScene(const sf::Texture& texture) {
    sprite.setTexture(texture);
    sprite.setScale(tileScale, tileScale);
    tileSize = static_cast<int>(texture.getSize().x * sprite.getScale().x);
}

void BackgroundScene::scroll() {
    scrollOffset += scrollStep;
    if (scrollOffset >= tileSize) {
        scrollOffset -= tileSize;
    }
}

std::vector<sf::Vector2f> BackgroundScene::tilePositions(sf::Vector2u targetSize) const {
    std::vector<sf::Vector2f> positions;
    if (tileSize <= 0) {
        return positions;
    }
    const double width = targetSize.x;
    const double height = targetSize.y;
    // Columns start one tile left of the scroll position.
    for (double x = scrollOffset; x < width + tileSize + rightOverrun; x += tileSize) {
        for (double y = 0; y < height + tileSize; y += tileSize) {
            positions.emplace_back(static_cast<float>(x - tileSize), static_cast<float>(y));
        }
    }
    return positions;
}

void BackgroundScene::draw(sf::RenderTarget& target) {
    for (const sf::Vector2f& position : tilePositions(target.getSize())) {
        sprite.setPosition(position);
        target.draw(sprite);
    }
}
