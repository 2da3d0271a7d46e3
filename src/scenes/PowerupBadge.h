#pragma once

#include "game/GameObject.h"
#include "game/Player.h"
#include "game/Round.h"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/System/Vector2.hpp>

// A small round sign of what a tank carries, drawn beside it in board units:
// the powerup's picture in white on a dark disc (a shape for each type, so
// it reads whatever the colours), ringed in the powerup's colour. For an
// effect that runs out, the ring empties clockwise from the top as its time
// goes; one that lasts until used keeps a full ring.
class PowerupBadge {
public:
    // Where the badge's centre sits from the tank's centre: up and to the
    // right, upright whatever the tank's heading.
    static const sf::Vector2f offset;
    static constexpr float discRadius = 10.0f;
    static constexpr float ringWidth = 3.0f;

    static void draw(sf::RenderTarget& target, sf::Vector2f tankCentre,
                     const CarriedPowerup& carried);
};

// The badge of every listed tank that carries a powerup.
void drawPowerupBadges(sf::RenderTarget& target, const ObjectList& objects);
