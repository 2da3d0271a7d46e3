#pragma once

#include "game/GameObject.h"

// A shot that flies straight, rebounds from walls and the board edge and
// destroys the first tank it touches once armed (the tank makes that test).
class Bullet : public GameObject {
public:
    // Adds a small random spread to `angle` (one rand() draw).
    Bullet(double x, double y, double angle, float speed);

    void update() override;
    void draw(sf::RenderTarget& target) override;

    double vx = 0.0;
    double vy = 0.0;
    double x;
    double y;
    // Consecutive ticks in which the bullet was reflected on each axis.
    int bouncesX = 0;
    int bouncesY = 0;
    int lifetime;
    // The bullet can destroy a tank once this is <= 0; stops at -1.
    int armTime;
};

// A slow, big bullet that bursts into a ring of basic bullets when its fuse
// runs out. A tank it hits sets the fuse to 1, so it bursts on its next update.
class LargeBullet : public Bullet {
public:
    LargeBullet(double x, double y, double angle, float speed);

    void update() override;
    void draw(sf::RenderTarget& target) override;

    int fuse;

private:
    void burst();
};
