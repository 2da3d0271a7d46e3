#pragma once

#include <SFML/System/Vector2.hpp>
#include <string>

// Why no window can be opened on this machine, or an empty text when one
// can: no display, one that cannot be reached, or one without OpenGL. Where
// windows need an X server, SFML ends the whole process when it
// cannot reach one, so the game asks before it makes its window.
//
// The connection that asked stays open until releaseDisplayCheck(): an X
// server left without clients resets itself and refuses connections while
// it does, so closing it before the window's own connection exists would
// leave the window to that reset.
std::string missingDisplayReason();
// Closes the connection missingDisplayReason() kept open, if any.
void releaseDisplayCheck();

// From now on, losing the display ends the game at once with a line on
// standard error and status 1, rather than an abort on the way out.
void endOnLostDisplay();

// The size the game lets its window have when the window system asks for
// `size`: in full screen never larger than the `desktop`; windowed at least
// `minimum`; and never beyond what OpenGL can draw into (`drawableMax` on
// each side), which is the firmer limit of all.
sf::Vector2u fitWindowSize(sf::Vector2u size, bool fullscreen, sf::Vector2u desktop,
                           sf::Vector2u minimum, unsigned drawableMax);

// The size of the windowed window on a `desktop`: `preferred`, or on a
// desktop too small for it the largest size of the same shape that fits.
sf::Vector2u windowedSize(sf::Vector2u preferred, sf::Vector2u desktop);

// The size to create a window of `size` with, so that it opens on the
// `desktop` at all. Without a window manager SFML centres a new window by the
// screen's width in both directions; on a screen more than about twice as
// wide as tall that is below the screen, where the window never shows and
// SFML waits for it for ever. Such a window is made as tall as the screen is
// wide, which lands it at the top, and brought to `size` at once after.
sf::Vector2u sizeToCreate(sf::Vector2u size, sf::Vector2u desktop);

// Where a windowed window of `size` goes: centred on the `desktop`, but with
// its top left corner on screen, so its title and the top of the picture
// show on a screen smaller than the window.
sf::Vector2i windowPlacement(sf::Vector2u size, sf::Vector2u desktop);
