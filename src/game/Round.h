#pragma once

#include "game/Board.h"
#include "game/GameObject.h"

#include <deque>
#include <memory>
#include <string>

// Update, draw and search order of a round's objects, front first.
using ObjectList = std::deque<std::unique_ptr<GameObject>>;

// The round as its objects see it: the list they live in, the maze, and the
// sound and shake they may start. The game scene is the real one.
class Round {
public:
    virtual ~Round() = default;

    // The round's objects; objects enter and leave only through the calls
    // below and the round's own update pass.
    virtual const ObjectList& listedObjects() const = 0;
    // Lists `object` in front of everything: it is drawn underneath the
    // rest and first updated next tick.
    virtual void addObject(std::unique_ptr<GameObject> object) = 0;
    // Flags `object` for removal at the round's next visit, if it is listed.
    virtual void flagDead(const GameObject* object) = 0;
    virtual const WallGrid& wallGrid() const = 0;
    virtual void playSound(const std::string& name) = 0;
    virtual void startShake(float magnitude, float frames) = 0;
};

// Sets the dead flag of `object` if it is listed in `objects`.
void flagListed(ObjectList& objects, const GameObject* object);
// The listed object nearest the front whose kind is `wanted` and whose
// bounds overlap `box`; objects already marked dead count too.
GameObject* firstColliding(const ObjectList& objects, ObjectKind wanted, const sf::FloatRect& box);
