#pragma once

#include "TestSupport.h"
#include "app/Scene.h"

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
