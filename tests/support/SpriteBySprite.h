#pragma once

#include "game/Bullet.h"
#include "game/Player.h"

class GameScene;

// Tanks and bullets drawn the straightforward way: every sprite in a draw
// call of its own, each tank layer from its own picture. The game queues
// them into batches and draws a tank's layers from one texture; tests and
// benchmarks compare the two ways.

// A copy of a tank (position, heading, colour, recoil, effect and light,
// the last two taken over) drawn sprite by sprite. Only for drawing.
class SpriteBySpriteTank : public Player {
public:
    explicit SpriteBySpriteTank(Player& tank);

    void draw(sf::RenderTarget& target) override;
    void drawBatched(sf::RenderTarget& target, SpriteBatch& batch) override {
        GameObject::drawBatched(target, batch);
    }
};

// A copy of a bullet's flight drawn as one sprite, the large picture when
// `large`. Building it draws a random number, as every bullet does; it is
// only for drawing.
class SpriteBySpriteBullet : public Bullet {
public:
    SpriteBySpriteBullet(const Bullet& bullet, bool large);

    void draw(sf::RenderTarget& target) override;
    void drawBatched(sf::RenderTarget& target, SpriteBatch& batch) override {
        GameObject::drawBatched(target, batch);
    }

private:
    bool large;
};

// Replaces every tank and bullet of `round` by an equal one drawn sprite by
// sprite.
void drawSpritesOneByOne(GameScene& round);
