/*
 * Ties an object to its round through `scene`: additions, removals and collision queries are
 * passed on to the round, while saving and loading share one fixed field order.
 */
#include "game/GameObject.h"

#include "app/SpriteBatch.h"
#include "game/Board.h"
#include "game/Round.h"
#include "game/StateCoding.h"

void GameObject::drawBatched(sf::RenderTarget& target, SpriteBatch& batch) {
    // Sprites collected so far belong underneath, so they must reach the target before this object
    // draws.
    batch.flush(target);
    draw(target);
}

void GameObject::addObject(std::unique_ptr<GameObject> object) {
    // Set before the move, which leaves `object` empty.
    object->scene = scene;
    scene->addObject(std::move(object));
}

void GameObject::markDead() {
    removeObject(this);
}

void GameObject::removeObject(GameObject* other) {
    if (scene != nullptr) {
        scene->flagDead(other);
    }
}

GameObject* GameObject::findColliding(ObjectKind wanted) const {
    return scene != nullptr ? firstColliding(scene->listedObjects(), wanted, bounds) : nullptr;
}

void GameObject::saveCommon(StateWriter& out) const {
    out.field("object.bounds");
    static_assert(sizeof bounds == 4 * sizeof(float), "left, top, width, height");
    out.plain(bounds);
    out.field("object.dead");
    out.boolean(dead);
    out.field("object.serial");
    out.u64(serial);
}

void GameObject::loadCommon(StateReader& in) {
    in.plain(bounds);
    dead = in.boolean();
    serial = in.u64();
}
