#pragma once

#include "assetgen/Path.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Reads glyph outlines, advances and pair kerning from a TrueType (glyf)
// font, so text can be drawn as paths without a graphics context and
// without hinting: the result depends only on the font file.
class TrueTypeFont {
public:
    // False when the file is missing or is not a TrueType font we can read.
    bool loadFromFile(const std::string& path);
    // The same for a font already in memory.
    bool loadFromMemory(std::vector<uint8_t> bytes);

    // Outline of `text` at `size` pixels per em, the baseline starting at
    // (x, baseline), y growing downwards. Characters the font lacks are
    // skipped.
    Path textPath(const std::string& text, float size, float x, float baseline) const;
    float textWidth(const std::string& text, float size) const;
    // Height of a capital letter above the baseline, in pixels at `size`.
    float capHeight(float size) const;

private:
    struct Reader;

    uint16_t glyphIndex(uint32_t codepoint) const;
    void appendGlyph(Path& out, uint16_t glyph, const Affine& toPixels, int depth) const;
    float advance(uint16_t glyph) const;
    float kerning(uint16_t left, uint16_t right) const;

    std::vector<uint8_t> data;
    uint32_t glyfOffset = 0;
    std::vector<uint32_t> glyphOffsets;    // numGlyphs + 1 entries into glyf
    std::vector<uint16_t> advances;        // per glyph, font units
    uint32_t cmapOffset = 0;               // the Unicode BMP subtable (format 4), 0 if none
    std::map<uint32_t, int16_t> kernPairs; // (left << 16 | right) to font units
    float unitsPerEm = 1000.0f;
    float capUnits = 700.0f;
};
