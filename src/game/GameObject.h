#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <cstdint>
#include <memory>

class Round;
class SpriteBatch;
class StateReader;
class StateWriter;

// Type codes used by findColliding (code 3 is not used).
enum class ObjectKind { Player = 0, Bullet = 1, Light = 2, PowerupEntity = 4 };

// Anything that moves, shines or can be picked up during a round. Listed
// objects are owned by their round, which updates them every tick in list
// order and removes them at the first visit after they were marked dead.
class GameObject {
public:
    explicit GameObject(ObjectKind kind) : kind(kind) {}
    virtual ~GameObject() = default;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    virtual void update() = 0;
    virtual void draw(sf::RenderTarget& target) = 0;
    // Draws the object as one of a round's: sprites may go into `batch`
    // (drawn with the neighbours of the list that use the same texture);
    // whatever goes onto the target directly must flush the batch first.
    // Without a batch of its own, the object flushes and draws itself.
    virtual void drawBatched(sf::RenderTarget& target, SpriteBatch& batch);
    // Writes everything about the object that play depends on; the class's
    // load reads it back.
    virtual void save(StateWriter& out) const = 0;

    // Hands `object` to this object's round, in front of everything listed:
    // it is drawn underneath the rest and first updated next tick.
    void addObject(std::unique_ptr<GameObject> object);
    // Flags this object for removal if it is listed.
    void markDead();
    // Flags `other` for removal if it is listed.
    void removeObject(GameObject* other);
    // The listed object nearest the front whose kind is `wanted` and whose
    // bounds overlap ours; objects already marked dead count too.
    GameObject* findColliding(ObjectKind wanted) const;

    sf::FloatRect bounds;
    // The round the object belongs to.
    Round* scene = nullptr;
    bool dead = false;
    const ObjectKind kind;
    // Tells a round's objects apart: given by the round as it lists them,
    // unlike an address never given to another object of the round once
    // this one is gone, and larger for later objects. 0 until listed.
    std::uint64_t serial = 0;

protected:
    // The fields every object has (its box, its flag and its serial), first
    // in what the object writes.
    void saveCommon(StateWriter& out) const;
    void loadCommon(StateReader& in);
};
