#pragma once

#include "assetgen/Raster.h"

// The game's look in one place: change a value here and regenerate.
namespace palette {

// Colours the game itself draws with, repeated so previews match.
inline const Colour board = rgb(229, 229, 229);
inline const Colour wallTop = rgb(0, 0, 0);
inline const Colour menuPanel = rgb(30, 30, 30);
inline const Colour player[4] = {rgb(220, 73, 59), rgb(126, 220, 59), rgb(59, 207, 220),
                                 rgb(153, 59, 220)};
inline const Colour idleTank = rgb(80, 80, 80);
inline const Colour powerupBeam[3] = {rgb(0, 255, 255), rgb(255, 0, 255), rgb(255, 0, 0)};

// Tank greys (the game multiplies them by the player's colour).
inline const Colour tankUnderside = rgb(92, 92, 92);
inline const Colour tankSide = rgb(128, 128, 128);
inline const Colour tankTrack = rgb(96, 96, 96);
inline const Colour tankTrackLink = rgb(70, 70, 70);
inline const Colour tankDeck = rgb(236, 236, 236);
inline const Colour tankDeckShade = rgb(196, 196, 196);
inline const Colour tankTurretSide = rgb(120, 120, 120);
inline const Colour tankTurretTop = rgb(250, 250, 250);
inline const Colour tankDetail = rgb(150, 150, 150);
inline const Colour tankEdge = rgb(60, 60, 60);

inline const Colour white = rgb(255, 255, 255);

// Neutral ink for outlines and labels.
inline const Colour ink = rgb(34, 36, 40);
inline const Colour inkSoft = rgb(70, 74, 82);

// Powerup token faces, a little deeper than the beams so the white symbol
// stands out.
inline const Colour powerupFace[3] = {rgb(22, 196, 222), rgb(214, 54, 206), rgb(228, 52, 52)};

// Keycaps.
inline const Colour keyFace = rgb(250, 250, 250);
inline const Colour keySide = rgb(196, 198, 204);
inline const Colour keyLabel = rgb(40, 42, 48);
inline const Colour fireKeyFace = rgb(58, 62, 72);
inline const Colour fireKeySide = rgb(28, 30, 36);
inline const Colour fireKeyLabel = rgb(255, 255, 255);
inline const Colour ghostKey = rgb(0, 0, 0, 16);
inline const Colour ghostKeyEdge = rgb(0, 0, 0, 40);
inline const Colour ghostKeyLabel = rgb(0, 0, 0, 60);

// Background tile.
inline const Colour backgroundBase = rgb(236, 237, 240);
inline const Colour backgroundLine = rgb(222, 224, 229);

// Logo.
inline const Colour logoFaceTop = rgb(255, 255, 255);
inline const Colour logoFaceBottom = rgb(214, 218, 226);
inline const Colour logoOutline = rgb(26, 28, 34);
inline const Colour logoDepth = rgb(52, 56, 66);
inline const Colour logoGlowCore = rgb(255, 250, 236); // next to the outline
inline const Colour logoGlow = rgb(255, 196, 120);     // where it fades out

} // namespace palette
