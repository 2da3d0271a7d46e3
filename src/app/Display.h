#pragma once

#include <string>

// Why no window can be opened on this machine, or an empty text when one
// can. Where windows need an X server, SFML ends the whole process when it
// cannot reach one, so the game asks before it makes its window.
std::string missingDisplayReason();
