#pragma once

#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <string>
#include <vector>

// Every image, font and sound of the game, by asset key: the file's path below
// its kind directory, '/'-separated, without extension. Entries are never
// removed or replaced, so references stay valid for the whole run.
namespace Resources {

// "res/" when it exists in the working directory, else "../res/". Asked anew
// on every call.
std::string assetBaseDirectory();

// Loads the file for `key` and stores it unless the key is already present. A
// file that fails to load leaves an empty object (SFML reports why).
void loadTexture(const std::string& key);
// The two halves of loadTexture, so that pictures can be decoded on other
// threads: decodeTexture reads the file (and touches no store);
// storeTexture keeps the picture under `key` unless the key is present.
void decodeTexture(const std::string& key, sf::Image& picture);
void storeTexture(const std::string& key, const sf::Image& picture);
// A font that cannot draw a few common letters is said once on standard error.
void loadFont(const std::string& key);
// Without an audio device only the name is kept.
void loadSoundBuffer(const std::string& key);

// Lookups; an unknown key raises LookupError ("Texture Not Found", ...).
sf::Texture& getTexture(const std::string& key);
sf::Font& getFont(const std::string& key);
sf::SoundBuffer& getSoundBuffer(const std::string& key);

// Whether a sound of that name was found (with or without an audio device).
bool hasSoundBuffer(const std::string& key);

// Makes sure each sound in `names` (names as given to playSound) can be
// played, so that a missing one stops the game once loading is done rather
// than in the middle of a round: a name stands for its own file, or for the
// two files name1 and name2. Something in a sound file's place that is no
// regular file (a pipe, a device) is kept as a silent sound, said in one
// line. A missing sound raises LookupError("Sound Not Found").
void requireSounds(const std::vector<std::string>& names);

// Whether the audio device opened. Asked once per run, on first use; when it
// did not, one line says so, sounds are known by name only and nothing is
// played (the saved setting stays as it is).
bool audioDeviceOpen();

} // namespace Resources
