/*
 * Tests the table of keys and controller buttons for each player, from its text form to its use in
 * the menus. Binding exchanges the new key with the one it displaces, so that no key ever has two
 * owners, and the same holds for keys read from a file. Parsing starts from a preset's defaults
 * and applies each readable line on top. The later tests go through the global app, whose state
 * carries over from one test to the next.
 */
#include "app/Bindings.h"
#include "support/TestSupport.h"
#include "app/AppState.h"
#include "app/KeyNames.h"
#include "app/Loop.h"
#include "app/Settings.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>

using testing_support::readFile;
using testing_support::TempWorkingDir;
using testing_support::writeFile;
using Key = sf::Keyboard::Key;

namespace {

// Positions in PlayerKeys, whose order the Zqsd preset below shows: Q, D, Z, S, Space, so 2 is Z
// and 4 is Space. Slots count players from 1, while the keys and pads arrays count from 0.
constexpr int fire = 4;
constexpr int forward = 2;

// Every key bound at most once across all players.
void expectNoKeySharedIn(const Bindings& bindings) {
    std::set<Key> seen;
    for (const PlayerKeys& keys : bindings.keys) {
        for (Key key : keys) {
            EXPECT_TRUE(seen.insert(key).second) << keyFileName(key) << " bound twice";
        }
    }
}

} // namespace

TEST(KeyNames, EveryKeyHasOneNameThatReadsBack) {
    std::set<std::string> names;
    // Starting at 0 leaves out sf::Keyboard::Unknown, which is -1.
    for (int code = 0; code < sf::Keyboard::KeyCount; ++code) {
        const auto key = static_cast<Key>(code);
        const std::string name = keyFileName(key);
        // The words of a bindings line are separated by spaces, so a name that contained one could
        // not be read back.
        EXPECT_EQ(name.find(' '), std::string::npos) << name;
        EXPECT_TRUE(names.insert(name).second) << name << " names two keys";
        EXPECT_EQ(keyFromFileName(name), key) << name;
        EXPECT_NE(keyLabel(key), "?") << name;
    }
    EXPECT_EQ(keyFromFileName("rcontrol"), Key::RControl) << "case does not matter";
    EXPECT_EQ(keyFromFileName("Numpad 4"), std::nullopt);
    EXPECT_EQ(keyLabel(Key::RControl), "Right Ctrl");
    EXPECT_EQ(keyLabel(Key::Num1), "1");
}

TEST(Bindings, TheFileIsOneReadableLineABindingAndReadsBack) {
    Bindings bindings = defaultBindings(KeyPreset::Zqsd);
    // Two changes from the defaults, so the comparison below cannot succeed by falling back on
    // them.
    bindKey(bindings, {3, fire}, Key::Semicolon);
    bindPadButton(bindings, {2, static_cast<int>(PadRole::Fire)}, 5);
    const std::string text = bindingsText(bindings);
    EXPECT_NE(text.find("\npreset ZQSD\n"), std::string::npos);
    EXPECT_NE(text.find("\n1 forward Z\n"), std::string::npos);
    EXPECT_NE(text.find("\n2 fire RControl\n"), std::string::npos);
    EXPECT_NE(text.find("\n3 fire Semicolon\n"), std::string::npos);
    EXPECT_NE(text.find("\n2 pad-fire 5\n"), std::string::npos);
    std::ostringstream warnings;
    // Wasd is passed as the fallback although the text was written from Zqsd, so the preset line
    // in the text must win.
    EXPECT_EQ(parseBindings(text, KeyPreset::Wasd, warnings), bindings);
    EXPECT_EQ(warnings.str(), "") << "what we write reads without a complaint";
}

TEST(Bindings, ALineThatCannotBeReadIsNamedOnceAndTheDefaultKept) {
    // Each line has one thing wrong, such as an unknown key, a fifth player, an unknown action, a
    // word missing or too many, or a button number out of range.
    const char* const damaged[] = {
        "1 fire NoSuchKey", "5 fire Space", "1 jump Space",  "1 fire",         "1 fire Space Tab",
        "1 pad-fire 99",    "1 pad-fire x", "preset QWERTZ", "one fire Space", "1 pad-back -1",
    };
    for (const char* line : damaged) {
        SCOPED_TRACE(line);
        std::ostringstream warnings;
        const Bindings read =
            parseBindings(std::string("# made by hand\n\n") + line + "\n" + "2 back Numpad2\n",
                          KeyPreset::Wasd, warnings);
        Bindings expected = defaultBindings(KeyPreset::Wasd);
        // Player 2's back key. No other entry changes, so Numpad2 must be free in the Wasd preset.
        expected.keys[1][3] = Key::Numpad2;
        EXPECT_EQ(read, expected) << "the good line after it still counts";
        const std::string said = warnings.str();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("line 3"), std::string::npos) << said;
    }
}

TEST(Bindings, AKeyTakenElsewhereChangesPlacesWithTheOneItDisplaces) {
    Bindings bindings = defaultBindings(KeyPreset::Wasd);
    // Red's fire onto Green's forward: Green's forward gets Space.
    bindKey(bindings, {1, fire}, Key::Up);
    EXPECT_EQ(bindings.keys[0][fire], Key::Up);
    EXPECT_EQ(bindings.keys[1][forward], Key::Space);
    EXPECT_EQ(keyOwner(bindings, Key::Space), (BindingSlot{2, forward}));
    expectNoKeySharedIn(bindings);
    // A free key just moves.
    bindKey(bindings, {4, fire}, Key::F5);
    EXPECT_EQ(bindings.keys[3][fire], Key::F5);
    // Numpad0 was player 4's fire key. F5 had no owner to receive it in exchange, so it is left
    // unbound.
    EXPECT_EQ(keyOwner(bindings, Key::Numpad0), std::nullopt);
    // A file naming the same key twice ends the same way, never shared.
    std::ostringstream warnings;
    const Bindings read = parseBindings("1 fire Up\n3 back Up\n", KeyPreset::Wasd, warnings);
    // The last line wins. "1 fire Up" takes Up from player 2's forward, which gets Space; "3 back
    // Up" then takes it from player 1, whose fire gets player 3's old back key.
    EXPECT_EQ(read.keys[2][3], Key::Up);
    expectNoKeySharedIn(read);

    // Reset puts Red's keys back and the displaced ones where they were.
    resetPlayer(bindings, 1);
    EXPECT_EQ(bindings.keys[0], defaultKeys(1, KeyPreset::Wasd));
    EXPECT_EQ(bindings.keys[1][forward], Key::Up);
    EXPECT_EQ(bindings.keys[3][fire], Key::F5) << "other players keep their own choices";
    expectNoKeySharedIn(bindings);

    // Buttons change places within the player's controller.
    bindPadButton(bindings, {2, static_cast<int>(PadRole::Fire)}, 1);
    // Fire is at index 0 and takes button 1, and the entry that had 1 gets fire's old 0: {0, 1, 2,
    // 3} becomes {1, 0, 2, 3}.
    EXPECT_EQ(bindings.pads[1], (PadButtons{1, 0, 2, 3}));
    EXPECT_EQ(bindings.pads[0], defaultPadButtons());

    // A preset replaces the whole table, so player 4's F5 and player 2's changed buttons are gone
    // too.
    choosePreset(bindings, KeyPreset::Zqsd);
    EXPECT_EQ(bindings, defaultBindings(KeyPreset::Zqsd));
    expectNoKeySharedIn(defaultBindings(KeyPreset::Wasd));
    expectNoKeySharedIn(defaultBindings(KeyPreset::Zqsd));
}

TEST(Bindings, TheLayoutsLetterAtQChoosesThePreset) {
    // On an AZERTY keyboard the key in the place of Q types an a, which is why that letter selects
    // Zqsd.
    EXPECT_EQ(presetForLetterAtQ('a'), KeyPreset::Zqsd);
    EXPECT_EQ(presetForLetterAtQ('q'), KeyPreset::Wasd);
    EXPECT_EQ(presetForLetterAtQ(0), KeyPreset::Wasd) << "a platform that does not tell";
    const PlayerKeys zqsd = defaultKeys(1, KeyPreset::Zqsd);
    EXPECT_EQ(zqsd, (PlayerKeys{Key::Q, Key::D, Key::Z, Key::S, Key::Space}));
}

TEST(Bindings, SavedBesideTheSettingsAndReadBack) {
    TempWorkingDir dir;
    // Kept so that the last line can put it back for the tests that run later in the same process.
    const Bindings before = app.bindings;
    app.bindings = defaultBindings(KeyPreset::Wasd);
    bindKey(app.bindings, {1, forward}, Key::T);
    saveBindings();
    const std::string text = readFile(bindingsFileName);
    EXPECT_NE(text.find("\n1 forward T\n"), std::string::npos);
    const Bindings saved = app.bindings;
    // Back to the defaults before loading, so the T can only come from the file.
    app.bindings = defaultBindings(KeyPreset::Wasd);
    loadBindings();
    EXPECT_EQ(app.bindings, saved);
    // The choice's name gives the player from 1 and the position from 0, so this is player 1's
    // forward key.
    EXPECT_EQ(getChoice("key:1:2"), "T");
    EXPECT_EQ(getChoice("pad:3:1"), "Button 1");
    EXPECT_EQ(getChoice("key-preset"), "WASD");

    // The preset as a choice: everyone back to its defaults, saved.
    cycleChoice("key-preset");
    EXPECT_EQ(app.bindings, defaultBindings(KeyPreset::Zqsd));
    EXPECT_NE(readFile(bindingsFileName).find("\npreset ZQSD\n"), std::string::npos);

    // A damaged file keeps the defaults for what it cannot say.
    writeFile(bindingsFileName, "1 fire Spacebar\n2 fire Tab\n");
    loadBindings();
    // "Spacebar" is not a key name, so that line is dropped.
    EXPECT_EQ(app.bindings.keys[0][fire], Key::Space);
    EXPECT_EQ(app.bindings.keys[1][fire], Key::Tab);
    app.bindings = before;
}

TEST(Bindings, TheKeyTestNamesTheKeysTheWindowSaysAreHeld) {
    // The held keys live in app, and an earlier test may have left some set.
    app.keysHeld.reset();
    EXPECT_EQ(getChoice("keys-held"), "none");
    dispatchEvent(testing_support::keyPressedEvent(Key::W));
    dispatchEvent(testing_support::keyPressedEvent(Key::RControl));
    dispatchEvent(testing_support::keyPressedEvent(Key::Numpad8));
    EXPECT_EQ(getChoice("keys-held"), "W  Right Ctrl  Numpad 8");
    dispatchEvent(testing_support::keyReleasedEvent(Key::RControl));
    EXPECT_EQ(getChoice("keys-held"), "W  Numpad 8");
    sf::Event focus;
    focus.type = sf::Event::LostFocus;
    // W and Numpad 8 are still held here and no release is sent for them, so the loss of focus
    // alone must clear them.
    dispatchEvent(focus);
    EXPECT_EQ(getChoice("keys-held"), "none") << "releases made elsewhere never arrive";
}
