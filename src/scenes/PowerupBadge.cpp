/*
 * Draws a small round badge beside each tank that carries a powerup, in layers from the bottom up:
 * a dark track, a coloured ring for the time left, a dark disc, then a white picture for the type.
 * drawPowerupBadges() picks the tanks, and PowerupBadge::draw() composes one badge from the
 * helpers here. Nothing is kept between calls.
 */
#include "scenes/PowerupBadge.h"

#include "game/Powerup.h"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/ConvexShape.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <algorithm>
#include <cmath>

const sf::Vector2f PowerupBadge::offset(24.0f, -26.0f);

namespace {

const sf::Color discColour(25, 25, 25, 235);
const sf::Color pictureColour(255, 255, 255);
// The ring's track: dark, so the ring's colour stands out on the light board.
const sf::Color trackColour(25, 25, 25, 235);
constexpr float trackMargin = 1.0f;
// Segments of a whole ring; a part gets its share, at least one.
constexpr int ringSegments = 48;
constexpr float pi = 3.14159265f;

// Draws the arc from the top round to `share` of a full turn; at 0.25 it ends at the right. An
// `inner` of 0 gives a filled disc.
void drawRing(sf::RenderTarget& target, sf::Vector2f centre, float inner, float outer, float share,
              sf::Color colour) {
    // Rounding up gives a share of 0.3 15 segments (14.4 rounded up), and 0.01 still gets 1, which
    // also keeps the division below off zero.
    const int segments = std::max(1, static_cast<int>(std::ceil(ringSegments * share)));
    sf::VertexArray strip(sf::TriangleStrip);
    // One pair of points more than there are segments; at a full share the last pair meets the
    // first and closes the ring.
    for (int i = 0; i <= segments; ++i) {
        // From the top, clockwise on screen (y grows downwards).
        const float angle = -pi / 2 + 2 * pi * share * static_cast<float>(i) / segments;
        const sf::Vector2f direction(std::cos(angle), std::sin(angle));
        strip.append(sf::Vertex(centre + direction * inner, colour));
        strip.append(sf::Vertex(centre + direction * outer, colour));
    }
    target.draw(strip);
}

// Speed: two chevrons pointing ahead.
void drawSpeed(sf::RenderTarget& target, sf::Vector2f centre) {
    for (float dx : {-3.5f, 2.5f}) {
        sf::ConvexShape chevron(6);
        chevron.setPoint(0, {-3.0f, -6.0f});
        chevron.setPoint(1, {0.0f, -6.0f});
        chevron.setPoint(2, {5.0f, 0.0f});
        chevron.setPoint(3, {0.0f, 6.0f});
        chevron.setPoint(4, {-3.0f, 6.0f});
        chevron.setPoint(5, {2.0f, 0.0f});
        chevron.setFillColor(pictureColour);
        // The points run from x -3 to 5, so their middle is 1; taking 1 off centres the chevron on
        // `dx`.
        chevron.setPosition(centre.x + dx - 1.0f, centre.y);
        target.draw(chevron);
    }
}

// Rapid fire: three bullets one after another.
void drawRapidFire(sf::RenderTarget& target, sf::Vector2f centre) {
    const float radius = 2.0f;
    sf::CircleShape bullet(radius);
    bullet.setOrigin(radius, radius);
    bullet.setFillColor(pictureColour);
    for (float dx : {-5.5f, 0.0f, 5.5f}) {
        bullet.setPosition(centre.x + dx, centre.y);
        target.draw(bullet);
    }
}

// Large bullet: one big round shot.
void drawLargeBullet(sf::RenderTarget& target, sf::Vector2f centre) {
    const float radius = 5.5f;
    sf::CircleShape bullet(radius, 24);
    bullet.setOrigin(radius, radius);
    bullet.setFillColor(pictureColour);
    bullet.setPosition(centre);
    target.draw(bullet);
}

} // namespace

void PowerupBadge::draw(sf::RenderTarget& target, sf::Vector2f tankCentre,
                        const CarriedPowerup& carried) {
    const sf::Vector2f centre = tankCentre + offset;
    // Radius 10 + 3 + 1 = 14, one unit beyond the ring, so a dark edge shows around it and the
    // emptied part looks dark.
    drawRing(target, centre, 0.0f, discRadius + ringWidth + trackMargin, 1.0f, trackColour);
    // An effect without a time left counts as full; other values are held within 0 to 1.
    const float share = std::clamp(carried.timeLeft.value_or(1.0f), 0.0f, 1.0f);
    if (share > 0) {
        drawRing(target, centre, discRadius, discRadius + ringWidth, share,
                 powerupColour(carried.type));
    }
    // Radius 9, one less than the ring's inner edge, leaves a thin line of track inside the ring.
    sf::CircleShape disc(discRadius - trackMargin, 32);
    disc.setOrigin(discRadius - trackMargin, discRadius - trackMargin);
    disc.setPosition(centre);
    disc.setFillColor(discColour);
    target.draw(disc);
    switch (carried.type) {
    case SpeedType:
        drawSpeed(target, centre);
        break;
    case RapidFireType:
        drawRapidFire(target, centre);
        break;
    // A type without a case above gets this picture, so a new one needs its own case to look
    // different.
    default:
        drawLargeBullet(target, centre);
        break;
    }
}

void drawPowerupBadges(sf::RenderTarget& target, const ObjectList& objects) {
    for (const auto& object : objects) {
        if (object->kind != ObjectKind::Player) {
            continue;
        }
        const auto& tank = static_cast<const Player&>(*object);
        if (const std::optional<CarriedPowerup> carried = tank.carried()) {
            PowerupBadge::draw(target, {static_cast<float>(tank.x), static_cast<float>(tank.y)},
                               *carried);
        }
    }
}
