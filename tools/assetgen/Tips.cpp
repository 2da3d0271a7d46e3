/*
 * Checks the built-in loading-screen tips against the font and writes them as one text file. A tip
 * that breaks a rule stops generation with an error that quotes it, and since the file is written
 * last, it is written only when all tips pass.
 */
#include "assetgen/Tips.h"

namespace {

// The loading screen draws a tip at x = 32 in 24 px text, and the build
// stamp takes the last 232 px of the line.
constexpr float tipTextSize = 24.0f;
// Comes to 1000 px: the line less the left margin, the build stamp and a 16 px gap between tip and
// stamp.
constexpr float tipMaxWidth = 1280.0f - 32.0f - 232.0f - 16.0f;

const char* const tips[] = {
    "Bullets bounce off walls and the board's edge: shoot around corners.",
    "Careful: your own bullets can destroy you once they bounce back.",
    "A bullet stays in play for 7.5 seconds.",
    "Cyan powerup: faster driving, turning and bullets for 5.5 seconds.",
    "Magenta powerup: rapid fire. Hold your fire key for 5.5 seconds.",
    "Red powerup: your next shot is a large bullet that bursts into 15 pieces.",
    "A large bullet bursts after 3 seconds, or right after it hits a tank.",
    "A large bullet passes through tanks during its first half second.",
    "You carry one powerup at a time; others stay on the board for later.",
    "Powerups drop into random cells; watch for their light beam.",
    "Red drives with W A S D and fires with Space.",
    "Green drives with the arrow keys and fires with Right Ctrl.",
    "Blue drives with I J K L and fires with H.",
    "Purple drives with Numpad 8 4 5 6 and fires with Numpad 0.",
    "Press your fire key on the selection screen to join, again to leave.",
    "The last tank standing must survive 1.5 more seconds to win.",
    "When the last tanks are destroyed together, the round is a draw.",
    "Each round is played in a new maze.",
    "Tanks do not block each other: you can drive straight through a rival.",
    "Drive into a wall at an angle and you slide along it.",
    "Without rapid fire, each press of the fire key fires one shot.",
    "Nobody can fire during the first half second of a round.",
    "Press F11 to switch between full screen and a window.",
    "Escape during a round takes you back to the main menu.",
    "Sounds, full screen and the FPS counter can be switched in Options.",
};

} // namespace

void writeTips(AssetWriter& out, const TrueTypeFont& font) {
    std::string text;
    for (const char* tip : tips) {
        const std::string line = tip;
        for (const char c : line) {
            // The range 32 to 126 also shuts out the newline, which would split one tip into two
            // lines of the output. The cast makes bytes above 127 compare as large values whether
            // or not char is signed.
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) {
                throw GenerationError{"a tip is not plain printable ASCII: " + line};
            }
        }
        // Measured at the size the loading screen uses; a change to that size or to the stamp's
        // width must be repeated in the constants above.
        if (font.textWidth(line, tipTextSize) > tipMaxWidth) {
            throw GenerationError{"a tip is too wide for the loading screen: " + line};
        }
        text += line + "\n";
    }
    out.text("tips.txt", text);
}
