#pragma once

#include <SFML/Audio/Sound.hpp>
#include <list>
#include <string>

// Voices that may still be playing, the latest started at the back; never
// more than the audio device can sound at once. A list, so that dropping or
// taking up a finished voice never moves (and so never silences) one that is
// still playing.
extern std::list<sf::Sound> liveSounds;

// Plays a sound by name, choosing at random between the variants name1/name2
// when they exist, at the chosen volume; a third or later voice of a tick
// plays only as loud as the earlier ones leave room for below full scale.
// Does nothing while sound is switched off.
void playSound(const std::string& name);
// The same, unless this sound has already started in this tick: a round's
// objects may start one sound several times at once (a burst of six shots).
// The variant is drawn all the same, so play goes on alike either way.
void playSoundOncePerTick(const std::string& name);
// A new tick: every sound may start once more, and the tick's voices have
// all of full scale to themselves again.
void beginSoundTick();
// Plays exactly the buffer `key`, on a finished voice if there is one; when
// every voice is busy and no more may be made, the one closest to its end
// gives way.
void startVoice(const std::string& key);
// Drops every voice that has finished.
void purgeSounds();
