#include "app/SpriteBatch.h"

#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <cstdlib>

namespace {

// A sprite's strip has its corners in this order: top-left, bottom-left,
// top-right, bottom-right; its triangles are (0, 1, 2) and (2, 1, 3).
// Listing the second one otherwise moves a few pixels on shared edges.
constexpr int stripTriangles[] = {0, 1, 2, 2, 1, 3};

} // namespace

void SpriteBatch::add(sf::RenderTarget& target, const sf::Sprite& sprite) {
    const sf::Texture* spriteTexture = sprite.getTexture();
    if (spriteTexture == nullptr) {
        return; // SFML draws nothing for a sprite without a texture
    }
    // As sf::Sprite lays out its vertices: the size is the rectangle's
    // magnitude, the texture coordinates keep its sign (a flip).
    const sf::IntRect rect = sprite.getTextureRect();
    const sf::FloatRect texCoords(static_cast<float>(rect.left), static_cast<float>(rect.top),
                                  static_cast<float>(rect.width), static_cast<float>(rect.height));
    add(target, sprite.getTransform(),
        {static_cast<float>(std::abs(rect.width)), static_cast<float>(std::abs(rect.height))},
        *spriteTexture, nullptr, texCoords, sprite.getColor());
}

void SpriteBatch::add(sf::RenderTarget& target, const sf::Transform& transform, sf::Vector2f size,
                      const sf::Texture& quadTexture, const sf::Shader* quadShader,
                      const sf::FloatRect& texCoords, sf::Color colour) {
    if (&quadTexture != texture || quadShader != shader) {
        flush(target);
        texture = &quadTexture;
        shader = quadShader;
    }
    const float left = texCoords.left;
    const float right = left + texCoords.width;
    const float top = texCoords.top;
    const float bottom = top + texCoords.height;
    // Transformed here as SFML transforms a sprite's four vertices before
    // drawing them; the batch is then drawn untransformed.
    const sf::Vertex corners[] = {
        {transform.transformPoint(0, 0), colour, {left, top}},
        {transform.transformPoint(0, size.y), colour, {left, bottom}},
        {transform.transformPoint(size.x, 0), colour, {right, top}},
        {transform.transformPoint(size.x, size.y), colour, {right, bottom}},
    };
    for (int corner : stripTriangles) {
        vertices.push_back(corners[corner]);
    }
}

void SpriteBatch::flush(sf::RenderTarget& target) {
    if (!vertices.empty()) {
        sf::RenderStates states(texture);
        states.shader = shader;
        target.draw(vertices.data(), vertices.size(), sf::Triangles, states);
        vertices.clear();
    }
    texture = nullptr;
    shader = nullptr;
}
