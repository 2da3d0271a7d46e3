/*
 * Translates between SFML key codes and two sets of text: one word per key for the bindings file
 * and a friendlier label for the screen. One constant table feeds both directions, so a key's
 * written and read names cannot drift apart. Lookups from a key go through findKey and fall back
 * to a fixed text when it finds no row; lookups from a name scan the table with sameWord and give
 * an empty optional instead. Nothing here changes after start-up, so the functions can be called
 * in any order.
 */
#include "app/KeyNames.h"

#include <algorithm>
#include <cctype>

namespace {

// One row of the table; both texts are string literals, so the pointers stay valid for the whole
// run.
struct KeyName {
    sf::Keyboard::Key key;
    // Must be unique even when case is ignored, since reading back takes the first match. Changing
    // one makes bindings files that already hold the old word unreadable for that key.
    const char* file;
    // Only shown, never parsed, so it may hold spaces or signs: Num4 is labelled "4" while Numpad4
    // is "Numpad 4", which keeps the two apart on screen.
    const char* label;
};

// Every key SFML knows, in its order.
const KeyName keyNames[] = {
    {sf::Keyboard::A, "A", "A"},
    {sf::Keyboard::B, "B", "B"},
    {sf::Keyboard::C, "C", "C"},
    {sf::Keyboard::D, "D", "D"},
    {sf::Keyboard::E, "E", "E"},
    {sf::Keyboard::F, "F", "F"},
    {sf::Keyboard::G, "G", "G"},
    {sf::Keyboard::H, "H", "H"},
    {sf::Keyboard::I, "I", "I"},
    {sf::Keyboard::J, "J", "J"},
    {sf::Keyboard::K, "K", "K"},
    {sf::Keyboard::L, "L", "L"},
    {sf::Keyboard::M, "M", "M"},
    {sf::Keyboard::N, "N", "N"},
    {sf::Keyboard::O, "O", "O"},
    {sf::Keyboard::P, "P", "P"},
    {sf::Keyboard::Q, "Q", "Q"},
    {sf::Keyboard::R, "R", "R"},
    {sf::Keyboard::S, "S", "S"},
    {sf::Keyboard::T, "T", "T"},
    {sf::Keyboard::U, "U", "U"},
    {sf::Keyboard::V, "V", "V"},
    {sf::Keyboard::W, "W", "W"},
    {sf::Keyboard::X, "X", "X"},
    {sf::Keyboard::Y, "Y", "Y"},
    {sf::Keyboard::Z, "Z", "Z"},
    {sf::Keyboard::Num0, "Num0", "0"},
    {sf::Keyboard::Num1, "Num1", "1"},
    {sf::Keyboard::Num2, "Num2", "2"},
    {sf::Keyboard::Num3, "Num3", "3"},
    {sf::Keyboard::Num4, "Num4", "4"},
    {sf::Keyboard::Num5, "Num5", "5"},
    {sf::Keyboard::Num6, "Num6", "6"},
    {sf::Keyboard::Num7, "Num7", "7"},
    {sf::Keyboard::Num8, "Num8", "8"},
    {sf::Keyboard::Num9, "Num9", "9"},
    {sf::Keyboard::Escape, "Escape", "Escape"},
    {sf::Keyboard::LControl, "LControl", "Left Ctrl"},
    {sf::Keyboard::LShift, "LShift", "Left Shift"},
    {sf::Keyboard::LAlt, "LAlt", "Left Alt"},
    {sf::Keyboard::LSystem, "LSystem", "Left Super"},
    {sf::Keyboard::RControl, "RControl", "Right Ctrl"},
    {sf::Keyboard::RShift, "RShift", "Right Shift"},
    {sf::Keyboard::RAlt, "RAlt", "Right Alt"},
    {sf::Keyboard::RSystem, "RSystem", "Right Super"},
    {sf::Keyboard::Menu, "Menu", "Menu"},
    {sf::Keyboard::LBracket, "LBracket", "["},
    {sf::Keyboard::RBracket, "RBracket", "]"},
    {sf::Keyboard::Semicolon, "Semicolon", ";"},
    {sf::Keyboard::Comma, "Comma", ","},
    {sf::Keyboard::Period, "Period", "."},
    {sf::Keyboard::Quote, "Quote", "'"},
    {sf::Keyboard::Slash, "Slash", "/"},
    {sf::Keyboard::Backslash, "Backslash", "\\"},
    {sf::Keyboard::Tilde, "Tilde", "`"},
    {sf::Keyboard::Equal, "Equal", "="},
    {sf::Keyboard::Hyphen, "Hyphen", "-"},
    {sf::Keyboard::Space, "Space", "Space"},
    {sf::Keyboard::Enter, "Enter", "Enter"},
    {sf::Keyboard::Backspace, "Backspace", "Backspace"},
    {sf::Keyboard::Tab, "Tab", "Tab"},
    {sf::Keyboard::PageUp, "PageUp", "Page Up"},
    {sf::Keyboard::PageDown, "PageDown", "Page Down"},
    {sf::Keyboard::End, "End", "End"},
    {sf::Keyboard::Home, "Home", "Home"},
    {sf::Keyboard::Insert, "Insert", "Insert"},
    {sf::Keyboard::Delete, "Delete", "Delete"},
    {sf::Keyboard::Add, "Add", "Numpad +"},
    {sf::Keyboard::Subtract, "Subtract", "Numpad -"},
    {sf::Keyboard::Multiply, "Multiply", "Numpad *"},
    {sf::Keyboard::Divide, "Divide", "Numpad /"},
    {sf::Keyboard::Left, "Left", "Left"},
    {sf::Keyboard::Right, "Right", "Right"},
    {sf::Keyboard::Up, "Up", "Up"},
    {sf::Keyboard::Down, "Down", "Down"},
    {sf::Keyboard::Numpad0, "Numpad0", "Numpad 0"},
    {sf::Keyboard::Numpad1, "Numpad1", "Numpad 1"},
    {sf::Keyboard::Numpad2, "Numpad2", "Numpad 2"},
    {sf::Keyboard::Numpad3, "Numpad3", "Numpad 3"},
    {sf::Keyboard::Numpad4, "Numpad4", "Numpad 4"},
    {sf::Keyboard::Numpad5, "Numpad5", "Numpad 5"},
    {sf::Keyboard::Numpad6, "Numpad6", "Numpad 6"},
    {sf::Keyboard::Numpad7, "Numpad7", "Numpad 7"},
    {sf::Keyboard::Numpad8, "Numpad8", "Numpad 8"},
    {sf::Keyboard::Numpad9, "Numpad9", "Numpad 9"},
    {sf::Keyboard::F1, "F1", "F1"},
    {sf::Keyboard::F2, "F2", "F2"},
    {sf::Keyboard::F3, "F3", "F3"},
    {sf::Keyboard::F4, "F4", "F4"},
    {sf::Keyboard::F5, "F5", "F5"},
    {sf::Keyboard::F6, "F6", "F6"},
    {sf::Keyboard::F7, "F7", "F7"},
    {sf::Keyboard::F8, "F8", "F8"},
    {sf::Keyboard::F9, "F9", "F9"},
    {sf::Keyboard::F10, "F10", "F10"},
    {sf::Keyboard::F11, "F11", "F11"},
    {sf::Keyboard::F12, "F12", "F12"},
    {sf::Keyboard::F13, "F13", "F13"},
    {sf::Keyboard::F14, "F14", "F14"},
    {sf::Keyboard::F15, "F15", "F15"},
    {sf::Keyboard::Pause, "Pause", "Pause"},
};

// Searches by the key's value rather than using it as an index, so the rows' order does not matter
// for correctness.
const KeyName* findKey(sf::Keyboard::Key key) {
    for (const KeyName& entry : keyNames) {
        if (entry.key == key) {
            return &entry;
        }
    }
    // Reached for sf::Keyboard::Unknown (-1) and any other code without a row; callers must test
    // for null.
    return nullptr;
}

bool sameWord(const std::string& a, const char* b) {
    const std::string other(b);
    // The lengths must be compared first: std::equal gets no end for the second word and would
    // read past it if `a` were longer. It also stops "Num1" from matching "Numpad1".
    return a.size() == other.size() &&
           std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values other than EOF, which a plain char
               // from a non-ASCII byte can be, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string keyFileName(sf::Keyboard::Key key) {
    const KeyName* entry = findKey(key);
    // No row has the file name "Unknown", so this fallback does not read back as a key:
    // keyFromFileName gives an empty optional for it.
    return entry != nullptr ? entry->file : "Unknown";
}

// The whole text must match, with no trimming: "rcontrol" gives RControl, but "A " with a trailing
// space gives nothing, and neither does an empty name.
std::optional<sf::Keyboard::Key> keyFromFileName(const std::string& name) {
    for (const KeyName& entry : keyNames) {
        if (sameWord(name, entry.file)) {
            return entry.key;
        }
    }
    return std::nullopt;
}

std::string keyLabel(sf::Keyboard::Key key) {
    const KeyName* entry = findKey(key);
    return entry != nullptr ? entry->label : "?";
}
