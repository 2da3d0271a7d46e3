#pragma once

#include "game/Board.h"
#include "game/GameObject.h"

#include <deque>
#include <memory>

// Update, draw and search order of a round's objects, front first.
using ObjectList = std::deque<std::unique_ptr<GameObject>>;

// Something a tick of the round asks to be seen or heard: a sound by name,
// or the board's shake. The round only reports these; whoever shows it plays
// them, once, on the tick's first showing.
struct RoundEvent {
    // A sound's name, or null for a shake.
    const char* sound = nullptr;
    float shakeMagnitude = 0.0f;
    float shakeFrames = 0.0f;
};

// The round as its objects see it: the list they live in, the maze, the
// round's random numbers, and the sound and shake they may ask for.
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
    // The round's next random number, 0 to randomMax: everything that
    // decides play draws from here, and nothing else does.
    virtual int drawRandom() = 0;
    // Reported as events of the tick; `name` is a sound's fixed name.
    virtual void playSound(const char* name) = 0;
    virtual void startShake(float magnitude, float frames) = 0;
};

// Sets the dead flag of `object` if it is listed in `objects`.
void flagListed(ObjectList& objects, const GameObject* object);
// The listed object nearest the front whose kind is `wanted` and whose
// bounds overlap `box`; objects already marked dead count too.
GameObject* firstColliding(const ObjectList& objects, ObjectKind wanted, const sf::FloatRect& box);
