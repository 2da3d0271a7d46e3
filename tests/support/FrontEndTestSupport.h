#pragma once

#include "app/AppState.h"
#include "app/Scene.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <string>

// Stand-in assets written under res/ of the working directory.
// Short silent WAV files for every sound the front end and the tanks play.
void writeTestSounds();
// Solid-colour pictures for every texture key, and the font "clean".
void writeTestPictures();

// Loading the sounds needs no display; the pictures and the font do.
void loadTestSounds();
void loadTestPictures();

// Voices started since the last clear that play exactly this buffer.
int voicesOf(const std::string& soundKey);

// Distinctive colours of the stand-in pictures, for probing drawn pixels.
extern const sf::Color testLogoColour;
extern const sf::Color testTankColour;

// Destroys the loop's current and pending scene, the current one first, and
// the successors replaced since the last swap.
void clearInstalledScenes();

using testing_support::ProbeScene;

// The menus and actions, built as the loader builds them.
void buildMenus();

// All of the above that a front-end test starts from: the stand-in sounds
// and pictures written and loaded, and the menus built.
void setUpFrontEnd();

// Tests that play through the real scenes, pass after pass as the main loop
// runs them: stand-in assets loaded, the menus built, sound off.
class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One pass of `ticks` ticks, then the swap.
    static void pass(int ticks = 1);
    template <typename S> static S* current() { return dynamic_cast<S*>(app.currentScene.get()); }
    // Passes until the current scene is an `S`, at most `limit` of them.
    template <typename S> static S* until(int limit = 2000) {
        for (int tick = 0; tick < limit && current<S>() == nullptr; ++tick) {
            pass();
        }
        return current<S>();
    }

    testing_support::TempWorkingDir scratch;
};
