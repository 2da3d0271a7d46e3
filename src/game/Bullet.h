#pragma once

#include "game/BulletMotion.h"
#include "game/GameObject.h"

// A shot that flies straight, rebounds from walls and the board edge and
// destroys the first tank it touches once armed (the tank makes that test).
// Its flight is a BulletMotion, stepped by advanceBullet like every traced shot.
class Bullet : public GameObject, public BulletMotion {
public:
    // Adds a small random spread to `angle` (one rand() draw).
    Bullet(double x, double y, double angle, float speed);

    void update() override;
    void draw(sf::RenderTarget& target) override;
    // Its sprite joins the batch.
    void drawBatched(sf::RenderTarget& target, SpriteBatch& batch) override;
};

// A slow, big bullet that bursts into a ring of basic bullets when its fuse
// runs out. A tank it hits sets the fuse to 1, so it bursts on its next update.
class LargeBullet : public Bullet {
public:
    LargeBullet(double x, double y, double angle, float speed);

    void update() override;
    void drawBatched(sf::RenderTarget& target, SpriteBatch& batch) override;

    int fuse;

private:
    void burst();
};
