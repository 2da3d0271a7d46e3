#pragma once

namespace bench {

// Draw calls (glDrawArrays and glDrawElements) the process has made so far,
// SFML's included. The benchmark program defines those two GL entry points
// itself: each call is counted and passed on to the GL library.
unsigned long drawCalls();

} // namespace bench
