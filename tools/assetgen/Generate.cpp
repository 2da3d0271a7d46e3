/*
 * Runs the whole asset generation in one pass. The original font is read into memory once and then
 * used twice: loaded as it is for the title and key art, and passed through the font adapter for
 * the tips and the contact sheet. One AssetWriter, rooted at the resource directory, is handed to
 * every art, sound and tip writer in turn, while the desktop icon is saved directly to its own
 * path. Failures found here are thrown as GenerationError, which ends the run at that step.
 */
#include "assetgen/Generate.h"

#include "assetgen/AssetWriter.h"
#include "assetgen/BoardArt.h"
#include "assetgen/ContactSheet.h"
#include "assetgen/FontAdapter.h"
#include "assetgen/IconArt.h"
#include "assetgen/ItemArt.h"
#include "assetgen/KeyArt.h"
#include "assetgen/Sounds.h"
#include "assetgen/TankArt.h"
#include "assetgen/Tips.h"
#include "assetgen/TitleArt.h"
#include "assetgen/TrueType.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The original font as Debian ships it, and its licence.
constexpr const char* originalFontFile = "OpenSans-Bold.ttf";
constexpr const char* licenceFile = "LICENSE-Apache-2.0.txt";

std::vector<uint8_t> readFile(const fs::path& path) {
    // Binary mode keeps the font's bytes exact where text mode would translate line endings.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw GenerationError{"cannot read " + path.string()};
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

std::string percent(float scale) {
    std::ostringstream text;
    // Rounds instead of truncating: 0.76f is stored as slightly less than 0.76, yet must read "76
    // %".
    text << std::lround(scale * 100.0f) << " %";
    return text.str();
}

// The game's font (see FontAdapter.h), with the notice of what was changed.
std::vector<uint8_t> writeGameFont(AssetWriter& out, const fs::path& fontDir,
                                   const std::vector<uint8_t>& original) {
    const std::string change = "every outline and metric scaled to " + percent(gameFontScale) +
                               " by enlarging the em square, the digital signature removed";
    // The values follow the member order of FontNaming. All five are strings, so a swapped pair
    // would still compile. The percentages come from gameFontScale, so the texts follow a change
    // of scale.
    const FontNaming naming{
        "Brakmoor Clean",
        "Brakmoor Clean Bold: Open Sans Bold 1.10 scaled to " + percent(gameFontScale),
        "Brakmoor Clean Bold", "BrakmoorClean-Bold",
        "Modified by the Brakmoor developers from Open Sans Bold: " + change + "."};
    const std::vector<uint8_t> font = scaledFont(original, gameFontScale, naming);
    out.bytes("font/clean.ttf", font);
    out.copy(fontDir / licenceFile, std::string("font/") + licenceFile);
    out.text("font/README.txt",
             "clean.ttf is a modified copy of Open Sans Bold 1.10, digitized data copyright\n"
             "(c) 2010-2011 Google Corporation, from the Debian package fonts-open-sans.\n"
             "Open Sans is a trademark of Google. It is licensed under the Apache License,\n"
             "Version 2.0: see " +
                 std::string(licenceFile) +
                 " beside it.\n\n"
                 "Changed by the Brakmoor developers (tools/assetgen/FontAdapter.cpp makes the\n"
                 "change when the assets are generated):\n"
                 "- every outline and metric scaled to " +
                 percent(gameFontScale) +
                 " by enlarging the em square;\n"
                 "- the digital signature, which no longer fits, removed;\n"
                 "- the family renamed Brakmoor Clean, with a description of these changes.\n"
                 "The glyph shapes, spacing and kerning are those of the original.\n");
    // The caller loads the same bytes that went into font/clean.ttf, so text is laid out with the
    // font the game receives.
    return font;
}

} // namespace

void generateAll(const fs::path& res, const fs::path& fontDir, const fs::path& icon,
                 const fs::path* sheet) {
    AssetWriter out(res);
    const std::vector<uint8_t> original = readFile(fontDir / originalFontFile);
    // The logo and the key pictures are drawn from the original outlines at
    // sizes chosen for them; the tips and the screen mock-ups use the game's
    // font, as the game does.
    TrueTypeFont font;
    TrueTypeFont gameFont;
    // The order matters: if the original does not load, || stops before writeGameFont, so no
    // adapted font is written from it.
    if (!font.loadFromMemory(original) ||
        !gameFont.loadFromMemory(writeGameFont(out, fontDir, original))) {
        throw GenerationError{"cannot read the font " + (fontDir / originalFontFile).string()};
    }
    writeBackground(out);
    writeBoardArt(out);
    writeTankArt(out);
    writeBulletArt(out);
    writePowerupArt(out);
    writeTitleArt(out, font);
    writeKeyArt(out, font);
    writeSounds(out);
    writeTips(out, gameFont);
    std::error_code iconError;
    // A bare file name has no parent to create. An error from creating the directory is not
    // checked here, because saving the icon then fails and throws.
    if (icon.has_parent_path()) {
        fs::create_directories(icon.parent_path(), iconError);
    }
    if (!drawIcon().toImage().saveToFile(icon.string())) {
        throw GenerationError{"cannot write " + icon.string()};
    }
    // A null sheet means that no contact sheet is wanted.
    if (sheet != nullptr) {
        writeContactSheet(out, gameFont, *sheet);
    }
}
