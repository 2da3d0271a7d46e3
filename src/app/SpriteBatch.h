#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Transform.hpp>
#include <SFML/Graphics/Vertex.hpp>
#include <vector>

namespace sf {
class Shader;
class Texture;
} // namespace sf

// Textured quads queued in drawing order and drawn in one call for each run
// of one texture and shader. A quad gets exactly the corners, texture
// coordinates and colour SFML gives a sprite, split into the two triangles
// of the sprite's strip in the same order, and triangles of one call are
// drawn in order: the pixels are those of drawing the sprites one by one.
class SpriteBatch {
public:
    // Queues `sprite`.
    void add(sf::RenderTarget& target, const sf::Sprite& sprite);
    // Queues a quad of `size` placed by `transform` and tinted `colour`,
    // showing `texCoords` (in pixels) of `texture` through `shader` (none
    // when null).
    void add(sf::RenderTarget& target, const sf::Transform& transform, sf::Vector2f size,
             const sf::Texture& texture, const sf::Shader* shader, const sf::FloatRect& texCoords,
             sf::Color colour);
    // Draws what is queued. Whatever is drawn on the target other than
    // through the batch must come after this, to keep the order.
    void flush(sf::RenderTarget& target);

private:
    const sf::Texture* texture = nullptr;
    const sf::Shader* shader = nullptr;
    std::vector<sf::Vertex> vertices;
};
