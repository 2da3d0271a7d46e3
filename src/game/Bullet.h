#pragma once

#include "game/BulletMotion.h"
#include "game/GameObject.h"

#include <memory>

// A shot that flies straight, rebounds from walls and the board edge and
// destroys the first tank it touches once armed (the tank makes that test).
// Its flight is a BulletMotion, stepped by advanceBullet like every traced shot.
class Bullet : public GameObject, public BulletMotion {
public:
    // Adds a small spread to `angle`, chosen by `spreadDraw`, a number the
    // round drew.
    Bullet(double x, double y, double angle, float speed, int spreadDraw);

    void update() override;
    void draw(sf::RenderTarget& target) override;
    void save(StateWriter& out) const override;
    // A basic or a large bullet, as saved.
    static std::unique_ptr<Bullet> load(StateReader& in);

    // A bullet about to take a saved one's fields: nothing worked out.
    struct Unloaded {};
    explicit Bullet(Unloaded);
    // Its sprite joins the batch.
    void drawBatched(sf::RenderTarget& target, SpriteBatch& batch) override;
};

// A slow, big bullet that bursts into a ring of basic bullets when its fuse
// runs out. A tank it hits sets the fuse to 1, so it bursts on its next update.
class LargeBullet : public Bullet {
public:
    LargeBullet(double x, double y, double angle, float speed, int spreadDraw);

    void update() override;
    void save(StateWriter& out) const override;
    void drawBatched(sf::RenderTarget& target, SpriteBatch& batch) override;

    int fuse;

    explicit LargeBullet(Unloaded);

private:
    void burst();
};
