/*
 * Keeps the players' keys and controller buttons in tables indexed by player and control, and
 * turns them into a text file and back. Loading fills app.bindings by parsing the saved file over
 * the defaults or, with no file, from a preset picked by the keyboard's layout. Parsing, rebinding
 * and resetting set keys through bindKey, which swaps them so that no two controls share one.
 * Short choice strings name a slot in the same tables, to show its binding as text.
 */
#include "app/Bindings.h"

#include "app/AppState.h"
#include "app/KeyNames.h"
#include "app/Settings.h"
#include "assets/Files.h"

#include <SFML/Window/Joystick.hpp>

#include <filesystem>
#include <iostream>
#include <sstream>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#elif defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__)
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#define BRAKMOOR_ASK_X11
#endif

namespace {

using Key = sf::Keyboard::Key;

// A key's position is its control index, the same one that picks a name in boundControlNames, so
// both lists must keep the same order.
const PlayerKeys wasdKeys = {Key::A, Key::D, Key::W, Key::S, Key::Space};
const PlayerKeys zqsdKeys = {Key::Q, Key::D, Key::Z, Key::S, Key::Space};
const PlayerKeys otherDefaults[3] = {
    {Key::Left, Key::Right, Key::Up, Key::Down, Key::RControl},
    {Key::J, Key::L, Key::I, Key::K, Key::H},
    {Key::Numpad4, Key::Numpad6, Key::Numpad8, Key::Numpad5, Key::Numpad0},
};
// Buttons past this are no controller's.
const unsigned buttonLimit = sf::Joystick::ButtonCount;
// A bindings file is a few dozen short lines.
const std::size_t fileLimit = 64 * 1024;

const char* const fileHeading =
    "# Brakmoor's controls: one binding a line, \"player control key\" or\n"
    "# \"player pad-role button\". Keys go by the names the game writes here;\n"
    "# a line the game cannot read is skipped and the default kept.\n";

int indexOf(const char* const* names, int count, const std::string& word) {
    for (int i = 0; i < count; ++i) {
        if (word == names[i]) {
            return i;
        }
    }
    return -1;
}

} // namespace

// The number must be 1 to 4: player 2 reads otherDefaults[0] and player 4 otherDefaults[2]. The
// preset changes player 1 alone.
PlayerKeys defaultKeys(int number, KeyPreset preset) {
    if (number == 1) {
        return preset == KeyPreset::Zqsd ? zqsdKeys : wasdKeys;
    }
    return otherDefaults[number - 2];
}

PadButtons defaultPadButtons() {
    return {0, 1, 2, 3};
}

Bindings defaultBindings(KeyPreset preset) {
    Bindings bindings;
    bindings.preset = preset;
    for (int number = 1; number <= 4; ++number) {
        bindings.keys[number - 1] = defaultKeys(number, preset);
        bindings.pads[number - 1] = defaultPadButtons();
    }
    return bindings;
}

// Writes every slot, defaults included, so a saved file does not depend on later changes to the
// defaults. Players count from 1 in the file and from 0 in the arrays.
std::string bindingsText(const Bindings& bindings) {
    std::ostringstream out;
    out << fileHeading << "preset " << keyPresetNames[static_cast<int>(bindings.preset)] << "\n";
    for (int number = 1; number <= 4; ++number) {
        for (int control = 0; control < boundControlCount; ++control) {
            out << number << " " << boundControlNames[control] << " "
                << keyFileName(bindings.keys[number - 1][control]) << "\n";
        }
        for (int role = 0; role < padRoleCount; ++role) {
            out << number << " " << padRoleNames[role] << " " << bindings.pads[number - 1][role]
                << "\n";
        }
    }
    return out.str();
}

// Lays the readable lines over a full set of defaults, so a short or damaged file still yields a
// complete set. Key lines swap as they are applied: under the WASD preset, a lone line giving H to
// player 1's last control hands Space to player 3.
Bindings parseBindings(const std::string& text, KeyPreset fallback, std::ostream& warnings) {
    // The preset comes first: the other lines change its defaults.
    KeyPreset preset = fallback;
    {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string first;
            std::string name;
            std::string extra;
            // A third word disqualifies the line; of several valid preset lines, the last one
            // wins.
            if (words >> first && first == "preset" && words >> name && !(words >> extra)) {
                const int found = indexOf(keyPresetNames, 2, name);
                if (found >= 0) {
                    preset = static_cast<KeyPreset>(found);
                }
            }
        }
    }
    Bindings bindings = defaultBindings(preset);
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Word splitting already treats a carriage return as space; dropping it keeps it out of
        // the line quoted in a warning.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream words(line);
        std::string player;
        std::string what;
        std::string value;
        std::string extra;
        if (!(words >> player) || player[0] == '#') {
            continue;
        }
        const auto skip = [&](const std::string& why) {
            warnings << "brakmoor: " << bindingsFileName << " line " << lineNumber << " skipped ("
                     << why << "): " << line << std::endl;
        };
        words >> what >> value;
        if (player == "preset") {
            // The first pass has already applied a valid preset, so this one just reports a bad
            // line.
            if (indexOf(keyPresetNames, 2, what) < 0 || !value.empty()) {
                skip("no such preset");
            }
            continue;
        }
        if (value.empty() || (words >> extra)) {
            skip("not three words");
            continue;
        }
        if (player.size() != 1 || player[0] < '1' || player[0] > '4') {
            skip("players are 1 to 4");
            continue;
        }
        const int number = player[0] - '0';
        if (const int control = indexOf(boundControlNames, boundControlCount, what); control >= 0) {
            const std::optional<Key> key = keyFromFileName(value);
            if (!key) {
                skip("unknown key");
                continue;
            }
            bindKey(bindings, {number, control}, *key);
        } else if (const int role = indexOf(padRoleNames, padRoleCount, what); role >= 0) {
            // Checking for digits and length first means std::stoul cannot throw here: it sees one
            // or two digits, so 99 at most. "05" reads as 5, while "005" is refused for its
            // length.
            const bool digits = value.find_first_not_of("0123456789") == std::string::npos;
            if (!digits || value.size() > 2 || std::stoul(value) >= buttonLimit) {
                skip("no such button");
                continue;
            }
            bindPadButton(bindings, {number, role}, static_cast<unsigned>(std::stoul(value)));
        } else {
            skip("unknown control");
        }
    }
    return bindings;
}

// Returns the first slot holding the key. The defaults have no duplicates and bindKey adds none,
// so there is at most one.
std::optional<BindingSlot> keyOwner(const Bindings& bindings, Key key) {
    for (int number = 1; number <= 4; ++number) {
        for (int control = 0; control < boundControlCount; ++control) {
            if (bindings.keys[number - 1][control] == key) {
                return BindingSlot{number, control};
            }
        }
    }
    return std::nullopt;
}

// Swaps rather than steals: giving Up to player 1's W control leaves player 2 with W there. The
// owner must be written first, while `mine` still holds the old key. Binding a key to its own slot
// changes nothing.
void bindKey(Bindings& bindings, BindingSlot slot, Key key) {
    Key& mine = bindings.keys[slot.player - 1][slot.control];
    if (const std::optional<BindingSlot> owner = keyOwner(bindings, key)) {
        bindings.keys[owner->player - 1][owner->control] = mine;
    }
    mine = key;
}

// Swaps within one player's pad; different players may use the same button number. From 0, 1, 2,
// 3, binding role 0 to button 2 first puts 0 in role 2, then 2 in role 0, giving 2, 1, 0, 3.
void bindPadButton(Bindings& bindings, BindingSlot slot, unsigned button) {
    PadButtons& pad = bindings.pads[slot.player - 1];
    for (unsigned& other : pad) {
        if (other == button) {
            other = pad[slot.control];
        }
    }
    pad[slot.control] = button;
}

// Going through bindKey hands the keys this player gives up to whoever held the defaults, so
// nobody is left without a key. Pads have no such clash between players and are simply
// overwritten.
void resetPlayer(Bindings& bindings, int number) {
    const PlayerKeys keys = defaultKeys(number, bindings.preset);
    for (int control = 0; control < boundControlCount; ++control) {
        bindKey(bindings, {number, control}, keys[control]);
    }
    bindings.pads[number - 1] = defaultPadButtons();
}

// Replaces the whole set: custom keys and buttons of all four players go, not just player 1's
// keys.
void choosePreset(Bindings& bindings, KeyPreset preset) {
    bindings = defaultBindings(preset);
}

// Gives the lower-case letter on the key right of Tab, or 0 when it cannot tell or the key bears
// no letter from a to z.
char letterAtQ() {
#ifdef BRAKMOOR_ASK_X11
    // X keeps the evdev numbering: key code 24 is the key right of Tab.
    const KeyCode besideTab = 24;
    // Opens a connection of its own, so this does not need the game's window to exist; it is
    // closed again before the symbol is examined.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 0;
    }
    // Group 0 and level 0 ask for the first layout's unshifted symbol, hence the test against
    // lower-case letters.
    const KeySym symbol = XkbKeycodeToKeysym(display, besideTab, 0, 0);
    XCloseDisplay(display);
    if (symbol >= XK_a && symbol <= XK_z) {
        return static_cast<char>('a' + (symbol - XK_a));
    }
    return 0;
#elif defined(_WIN32)
    // Scan code 0x10 is the key right of Tab on every keyboard.
    const UINT virtualKey = MapVirtualKeyW(0x10, MAPVK_VSC_TO_VK);
    // Windows' virtual key codes for letters equal their ASCII capitals.
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        return static_cast<char>('a' + (virtualKey - 'A'));
    }
    return 0;
#else
    return 0;
#endif
}

// An "a" beside Tab marks an AZERTY keyboard. Any other letter, and the 0 for unknown, falls back
// to WASD.
KeyPreset presetForLetterAtQ(char letter) {
    return letter == 'a' ? KeyPreset::Zqsd : KeyPreset::Wasd;
}

// The keyboard is asked only when the file is not found. A file that cannot be read counts as
// empty text and gives the WASD defaults, as does one without a preset line.
void loadBindings() {
    std::error_code error;
    // With the error code passed in, a failed lookup returns false instead of throwing, and is
    // treated as no file.
    if (!std::filesystem::exists(bindingsFileName, error)) {
        app.bindings = defaultBindings(presetForLetterAtQ(letterAtQ()));
        return;
    }
    const std::string text = readRegularFile(bindingsFileName, fileLimit).value_or("");
    app.bindings = parseBindings(text, KeyPreset::Wasd, std::cerr);
}

// A failed save is only reported; the bindings in memory stay in force for this run.
void saveBindings() {
    std::string failure;
    if (!replaceFileContents(bindingsFileName, bindingsText(app.bindings), failure)) {
        std::cerr << "brakmoor: could not save the controls in \"" << bindingsFileName
                  << "\": " << failure << std::endl;
    }
}

void noteKeyHeld(Key key, bool held) {
    // SFML reports keys it does not know as -1, which would index outside the bitset.
    if (key >= 0 && key < sf::Keyboard::KeyCount) {
        app.keysHeld[static_cast<std::size_t>(key)] = held;
    }
}

std::string keysHeldNow() {
    // What the game was told, not what a poll of the keyboard says: keys the
    // keyboard could not register together never reach the game either.
    std::string held;
    // Lists the keys in the order of their codes, not in the order they were pressed.
    for (int code = 0; code < sf::Keyboard::KeyCount; ++code) {
        if (app.keysHeld[static_cast<std::size_t>(code)]) {
            held += (held.empty() ? "" : "  ") + keyLabel(static_cast<Key>(code));
        }
    }
    return held.empty() ? "none" : held;
}

namespace {

// "key:N:C" or "pad:N:R" split into its slot; null for anything else.
std::optional<BindingSlot> slotOf(const std::string& choice, const char* prefix, int count) {
    const std::string start = std::string(prefix) + ":";
    // The text has a fixed length, with one digit for each number: "key:2:0" is seven characters
    // and gives player 2, control 0.
    if (choice.size() != start.size() + 3 || choice.compare(0, start.size(), start) != 0 ||
        choice[start.size() + 1] != ':') {
        return std::nullopt;
    }
    const int player = choice[start.size()] - '0';
    const int control = choice[start.size() + 2] - '0';
    // Characters that are not digits end up outside these ranges too: those below '0' turn
    // negative, and letters come out far above the count.
    if (player < 1 || player > 4 || control < 0 || control >= count) {
        return std::nullopt;
    }
    return BindingSlot{player, control};
}

} // namespace

std::optional<BindingSlot> keySlotOf(const std::string& choice) {
    return slotOf(choice, "key", boundControlCount);
}

std::optional<BindingSlot> padSlotOf(const std::string& choice) {
    return slotOf(choice, "pad", padRoleCount);
}

std::string bindingChoice(const std::string& key) {
    if (const std::optional<BindingSlot> slot = keySlotOf(key)) {
        return keyLabel(app.bindings.keys[slot->player - 1][slot->control]);
    }
    if (const std::optional<BindingSlot> slot = padSlotOf(key)) {
        return "Button " + std::to_string(app.bindings.pads[slot->player - 1][slot->control]);
    }
    if (key == "key-preset") {
        return keyPresetNames[static_cast<int>(app.bindings.preset)];
    }
    if (key == "keys-held") {
        return keysHeldNow();
    }
    return "";
}

// There are two presets, so a step in either direction is the same switch and the second argument
// is ignored. Other choices are left alone.
void cycleBindingChoice(const std::string& key, int) {
    if (key == "key-preset") {
        choosePreset(app.bindings,
                     app.bindings.preset == KeyPreset::Wasd ? KeyPreset::Zqsd : KeyPreset::Wasd);
        saveBindings();
    }
}
