#include "game/TankAtlas.h"

#include "assets/Resources.h"

#include <SFML/Graphics/Image.hpp>
#include <memory>
#include <string>

namespace {

// Cells are this many times a layer's height.
constexpr unsigned cellHeightFactor = 2;

// Texture coordinates arrive in atlas pixels. The cell's top is found with
// a quarter-cell margin either way (the top of a layer lies at a cell's
// start, the bottom half-way down it); the layer coordinate is then scaled
// by the same single-precision 1 / size that SFML's texture matrix holds
// for the layer's own picture, so every pixel interpolates the value it
// always did.
const char* const vertexShader = R"(
uniform vec2 layerScale;
uniform float cellHeight;
varying vec2 layerCoord;
varying float cellTop;
void main() {
    gl_Position = ftransform();
    gl_FrontColor = gl_Color;
    vec2 atlasPixel = gl_MultiTexCoord0.xy;
    cellTop = floor(atlasPixel.y / cellHeight + 0.25) * cellHeight;
    layerCoord = vec2(atlasPixel.x, atlasPixel.y - cellTop) * layerScale;
}
)";

// Nearest sampling of the layer's own picture with its edge clamped, then
// the fetch of that texel from the centre of its place in the atlas.
const char* const fragmentShader = R"(
uniform sampler2D atlas;
uniform vec2 atlasSize;
uniform vec2 layerSize;
varying vec2 layerCoord;
varying float cellTop;
void main() {
    vec2 texel = clamp(floor(layerCoord * layerSize), vec2(0.0), layerSize - 1.0);
    gl_FragColor = gl_Color * texture2D(atlas, (texel + vec2(0.5, cellTop + 0.5)) / atlasSize);
}
)";

std::string layerKey(int layer) {
    return "tank0/layer" + std::to_string(layer);
}

} // namespace

TankAtlas::TankAtlas() {
    for (int layer = 0; layer < layerCount; ++layer) {
        pictures[layer] = &Resources::getTexture(layerKey(layer));
    }
    inUse = build();
}

bool TankAtlas::build() {
    const sf::Vector2u size = pictures[0]->getSize();
    if (size.x == 0 || size.y == 0 || !sf::Shader::isAvailable()) {
        return false;
    }
    for (const sf::Texture* picture : pictures) {
        if (picture->getSize() != size || picture->isSmooth() || picture->isRepeated()) {
            return false;
        }
    }
    const unsigned cellHeight = cellHeightFactor * size.y;
    sf::Image sheet;
    sheet.create(size.x, cellHeight * layerCount, sf::Color::Transparent);
    for (int layer = 0; layer < layerCount; ++layer) {
        sheet.copy(pictures[layer]->copyToImage(), 0, cellHeight * layer);
    }
    if (!atlas.loadFromImage(sheet) || !layerShader.loadFromMemory(vertexShader, fragmentShader)) {
        return false;
    }
    const sf::Vector2f layerSize(size);
    layerShader.setUniform("atlas", sf::Shader::CurrentTexture);
    layerShader.setUniform("atlasSize", sf::Vector2f(atlas.getSize()));
    layerShader.setUniform("layerSize", layerSize);
    layerShader.setUniform("layerScale", sf::Vector2f(1.f / layerSize.x, 1.f / layerSize.y));
    layerShader.setUniform("cellHeight", static_cast<float>(cellHeight));
    return true;
}

sf::FloatRect TankAtlas::cell(int layer) const {
    const sf::Vector2f size(pictures[layer]->getSize());
    return {0.0f, static_cast<float>(cellHeightFactor * layer) * size.y, size.x, size.y};
}

const TankAtlas& tankAtlas() {
    static std::unique_ptr<TankAtlas> atlas;
    if (!atlas) {
        atlas = std::make_unique<TankAtlas>();
    }
    return *atlas;
}
