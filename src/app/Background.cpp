#include "app/Background.h"

BackgroundScene::BackgroundScene(const sf::Texture& texture) {
    sprite.setTexture(texture);
    sprite.setScale(0.5f, 0.5f);
    tileSize = static_cast<int>(texture.getSize().x * sprite.getScale().x);
}

void BackgroundScene::scroll() {
    scrollOffset += 0.6f;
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
    // Columns start one tile left of the scroll position and run 32 px past
    // the right edge, so the wrap never shows a gap.
    for (double x = scrollOffset; x < width + tileSize + 32; x += tileSize) {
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
