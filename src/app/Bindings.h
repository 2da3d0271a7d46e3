#pragma once

#include <SFML/Window/Keyboard.hpp>
#include <array>
#include <iosfwd>
#include <optional>
#include <string>

// The bindings file, beside "config": one binding a line, player, control
// and key (or controller button), readable and editable by hand.
inline constexpr const char* bindingsFileName = "bindings";

// A tank's five controls in the order TankControl numbers them.
constexpr int boundControlCount = 5;
inline constexpr const char* boundControlNames[boundControlCount] = {"turn-left", "turn-right",
                                                                     "forward", "back", "fire"};
inline constexpr const char* boundControlLabels[boundControlCount] = {"Turn left", "Turn right",
                                                                      "Forward", "Back", "Fire"};

// What a controller's face buttons do for its player: fire (join,
// activate), back (like Escape), give an empty tank to the computer, take
// the last one back.
enum class PadRole { Fire = 0, Back = 1, AddCpu = 2, RemoveCpu = 3 };
constexpr int padRoleCount = 4;
inline constexpr const char* padRoleNames[padRoleCount] = {"pad-fire", "pad-back", "pad-add-cpu",
                                                           "pad-remove-cpu"};
inline constexpr const char* padRoleLabels[padRoleCount] = {"Pad fire", "Pad back", "Pad CPU in",
                                                            "Pad CPU out"};

// Where the first player's keys sit: W A S D on a QWERTY keyboard, Z Q S D
// on an AZERTY one (the game sees the letters the layout gives the keys).
enum class KeyPreset { Wasd = 0, Zqsd = 1 };
inline constexpr const char* keyPresetNames[] = {"WASD", "ZQSD"};

using PlayerKeys = std::array<sf::Keyboard::Key, boundControlCount>;
using PadButtons = std::array<unsigned, padRoleCount>;

struct Bindings {
    KeyPreset preset = KeyPreset::Wasd;
    // By player number - 1.
    std::array<PlayerKeys, 4> keys;
    std::array<PadButtons, 4> pads;
    bool operator==(const Bindings& other) const {
        return preset == other.preset && keys == other.keys && pads == other.pads;
    }
};

// Player `number`'s (1..4) keys as the game ships them for `preset`.
PlayerKeys defaultKeys(int number, KeyPreset preset);
// Bottom face button fires, the right one is Back, left and top bring the
// computer in and out.
PadButtons defaultPadButtons();
Bindings defaultBindings(KeyPreset preset);

// The file's text for `bindings`.
std::string bindingsText(const Bindings& bindings);
// Reads a bindings file's text over the defaults of its preset (or of
// `fallback` when it names none). A line it cannot read is skipped with one
// line on `warnings`; a key or button already bound elsewhere changes
// places with the one it displaces, so no two controls ever share one.
Bindings parseBindings(const std::string& text, KeyPreset fallback, std::ostream& warnings);

// Reads the file into the game's bindings; without one, the preset matching
// the keyboard's layout is used (when the platform tells it).
void loadBindings();
// Writes the game's bindings; a failed write is named on stderr.
void saveBindings();

// Who a key or a button is bound to.
struct BindingSlot {
    int player;  // 1..4
    int control; // a control, or a PadRole for buttons
    bool operator==(const BindingSlot& other) const {
        return player == other.player && control == other.control;
    }
};
std::optional<BindingSlot> keyOwner(const Bindings& bindings, sf::Keyboard::Key key);
// Binds `key` to `slot`; a control that had the key takes `slot`'s old one.
void bindKey(Bindings& bindings, BindingSlot slot, sf::Keyboard::Key key);
// Within one player's controller, the role that had `button` takes the old one.
void bindPadButton(Bindings& bindings, BindingSlot slot, unsigned button);
// Player `number`'s keys and buttons back to the preset's defaults; a key
// another player holds changes places as in bindKey.
void resetPlayer(Bindings& bindings, int number);
// Another preset: everyone's keys and buttons back to its defaults.
void choosePreset(Bindings& bindings, KeyPreset preset);

// The letter the layout gives the key in the place of QWERTY's Q, as the
// platform tells it, or 0 when it does not.
char letterAtQ();
// The preset for a keyboard whose Q place carries `letter`.
KeyPreset presetForLetterAtQ(char letter);

// The slot a menu choice "key:N:C" or "pad:N:R" names, if it is one.
std::optional<BindingSlot> keySlotOf(const std::string& choice);
std::optional<BindingSlot> padSlotOf(const std::string& choice);

// The window's key events as they arrive, and one line naming the keys
// held right now ("none" when none is). The live bindings are app.bindings.
void noteKeyHeld(sf::Keyboard::Key key, bool held);
std::string keysHeldNow();
