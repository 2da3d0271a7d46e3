#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The screens place their text by fixed numbers: 48 px labels in 40 px menu
// rows, and the join screen's 48 px heading hung 1.5 text heights above
// y = 50. Open Sans is designed with tall ascenders and deep descenders, so at
// its own size those labels touch and the heading leaves the window. The
// game's font is therefore Open Sans Bold drawn 76 % as large: every outline
// and metric scaled alike by enlarging the em square, glyph shapes untouched.
constexpr float gameFontScale = 0.76f;

// What the adapted font calls itself, and the notice of the change that the
// Apache License asks a modified file to carry.
// Plain ASCII only. Every other name (copyright, trademark, licence) is kept.
struct FontNaming {
    std::string family;         // name ID 1
    std::string uniqueId;       // name ID 3
    std::string fullName;       // name ID 4
    std::string postScriptName; // name ID 6
    std::string notice;         // name ID 10 (description)
};

// A copy of the TrueType file `original` whose em square is 1 / `scale`
// times as large (so every size renders `scale` times as large), renamed
// and carrying `naming.notice`. Its digital signature, which no longer fits,
// is dropped. Throws GenerationError when `original` is not a TrueType file.
std::vector<uint8_t> scaledFont(const std::vector<uint8_t>& original, float scale,
                                const FontNaming& naming);
