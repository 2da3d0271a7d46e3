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

// Where a windowed window of `size` goes: centred on the `desktop`, but with
// its top left corner on screen, so its title and the top of the picture
// show on a screen smaller than the window.
sf::Vector2i windowPlacement(sf::Vector2u size, sf::Vector2u desktop);
