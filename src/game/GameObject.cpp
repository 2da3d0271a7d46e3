#include "game/GameObject.h"

#include "app/SpriteBatch.h"
#include "game/Board.h"
#include "game/Round.h"

void GameObject::drawBatched(sf::RenderTarget& target, SpriteBatch& batch) {
    batch.flush(target);
    draw(target);
}

void GameObject::addObject(std::unique_ptr<GameObject> object) {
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

std::uint64_t GameObject::nextSerial() {
    // Only the order of serials matters, never their values, so the count
    // carries on from round to round.
    static std::uint64_t last = 0;
    return ++last;
}
