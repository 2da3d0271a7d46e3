#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Shader.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <array>

// The tank's layer pictures in one texture, so that all of a tank's layers
// go to the target in one draw call.
//
// Each layer has a cell of its own, twice its height, so that the cell a
// texture coordinate lies in is plain even to a GPU that divides roughly.
// Sampling the cells as the separate pictures were sampled cannot be left
// to the fixed pipeline: a coordinate normalised by the atlas's size instead
// of the picture's rounds differently, and now and then a pixel on a texel
// edge takes the neighbouring texel. A small shader therefore works out
// each pixel's coordinate within its layer exactly as SFML's texture matrix
// and nearest sampling do for the layer's own picture, clamps it to the
// picture's edge, and fetches that texel from the layer's cell.
class TankAtlas {
public:
    static constexpr int layerCount = 7;

    // Gathers the layer pictures ("tank0/layer0" to "tank0/layer6") of the
    // resource store; raises LookupError when one is missing.
    TankAtlas();

    // Whether layers are drawn from the atlas. Not without shaders, nor when
    // the pictures differ in size, are empty, smoothed or repeated: those
    // are sampled otherwise, and layers are then drawn from their own
    // pictures.
    bool usable() const { return inUse; }
    const sf::Texture& texture() const { return atlas; }
    const sf::Shader& shader() const { return layerShader; }
    // Layer `layer`'s cell, as texture coordinates of the atlas for a quad
    // showing the whole picture.
    sf::FloatRect cell(int layer) const;
    // The layer's own picture.
    const sf::Texture& picture(int layer) const { return *pictures[layer]; }

private:
    bool build();

    std::array<const sf::Texture*, layerCount> pictures{};
    sf::Texture atlas;
    sf::Shader layerShader;
    bool inUse = false;
};

// The process-wide atlas, built from the store at first use; main thread
// only. The store never replaces a picture, so it stays right.
const TankAtlas& tankAtlas();
