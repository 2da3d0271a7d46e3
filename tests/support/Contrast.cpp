#include "support/Contrast.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace testing_support {

namespace {

double channelLight(sf::Uint8 value) {
    const double v = value / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(sf::Color c) {
    return 0.2126 * channelLight(c.r) + 0.7152 * channelLight(c.g) + 0.0722 * channelLight(c.b);
}

// Rendering rounds a colour by a step or two.
constexpr int inkTolerance = 6;
constexpr int fringeSteps = 2;

bool isInk(sf::Color pixel, sf::Color fill) {
    return std::abs(pixel.r - fill.r) <= inkTolerance &&
           std::abs(pixel.g - fill.g) <= inkTolerance && std::abs(pixel.b - fill.b) <= inkTolerance;
}

} // namespace

double contrastRatio(sf::Color a, sf::Color b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TextContrast measureTextContrast(const sf::Image& image, sf::IntRect area, sf::Color fill) {
    TextContrast result;
    const sf::Vector2u size = image.getSize();
    const int left = std::max(area.left, 0);
    const int top = std::max(area.top, 0);
    const int right = std::min(area.left + area.width, static_cast<int>(size.x));
    const int bottom = std::min(area.top + area.height, static_cast<int>(size.y));
    const int width = right - left;
    const int height = bottom - top;
    if (width <= 0 || height <= 0) {
        return result;
    }
    std::vector<char> ink(static_cast<std::size_t>(width * height), 0);
    const auto at = [&](int x, int y) {
        return static_cast<std::size_t>((y - top) * width + (x - left));
    };
    for (int y = top; y < bottom; ++y) {
        bool rowHasInk = false;
        for (int x = left; x < right; ++x) {
            if (isInk(image.getPixel(unsigned(x), unsigned(y)), fill)) {
                ink[at(x, y)] = 1;
                rowHasInk = true;
                ++result.inkPixels;
            }
        }
        result.inkRows += rowHasInk ? 1 : 0;
    }
    // The nearest ink, counted in steps that may go diagonally, up to `limit`.
    const auto inkWithin = [&](int x, int y, int reach) {
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx >= left && nx < right && ny >= top && ny < bottom && ink[at(nx, ny)]) {
                    return true;
                }
            }
        }
        return false;
    };
    // The ground: every pixel two steps from the nearest ink. The smoothed
    // fringe lies one step away; two steps is past it, inside an outline
    // or a shadow of a few pixels, and otherwise the background.
    std::vector<sf::Color> ground;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (ink[at(x, y)] || inkWithin(x, y, 1) || !inkWithin(x, y, fringeSteps)) {
                continue;
            }
            ground.push_back(image.getPixel(unsigned(x), unsigned(y)));
        }
    }
    result.groundPixels = static_cast<int>(ground.size());
    if (!ground.empty()) {
        // The median ground by lightness: where strokes crowd (narrow gaps,
        // curves) a few ground pixels still hold some fringe.
        const auto middle = ground.begin() + static_cast<std::ptrdiff_t>(ground.size() / 2);
        std::nth_element(ground.begin(), middle, ground.end(),
                         [](sf::Color a, sf::Color b) { return luminance(a) < luminance(b); });
        result.ground = *middle;
        result.ratio = contrastRatio(fill, *middle);
    }
    return result;
}

} // namespace testing_support
