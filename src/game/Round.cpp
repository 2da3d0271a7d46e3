/*
 * Searches a round's object list from the front, by address to flag an object dead or by kind and
 * overlap to find one.
 */
#include "game/Round.h"

// Only addresses are compared, so a null or unlisted `object` changes nothing.
void flagListed(ObjectList& objects, const GameObject* object) {
    for (auto& entry : objects) {
        if (entry.get() == object) {
            entry->dead = true;
            return;
        }
    }
}

GameObject* firstColliding(const ObjectList& objects, ObjectKind wanted, const sf::FloatRect& box) {
    for (const auto& entry : objects) {
        if (entry->kind == wanted && boxesOverlap(entry->bounds, box)) {
            return entry.get();
        }
    }
    return nullptr;
}
