#include "game/GameObject.h"

#include "game/Board.h"
#include "scenes/GameScene.h"

namespace {

std::unique_ptr<GameObject>* findListed(GameScene* scene, const GameObject* object) {
    if (scene == nullptr) {
        return nullptr;
    }
    for (auto& entry : scene->objects) {
        if (entry.get() == object) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

void GameObject::addObject(std::unique_ptr<GameObject> object) {
    object->scene = scene;
    scene->objects.push_front(std::move(object));
}

void GameObject::markDead() {
    removeObject(this);
}

void GameObject::removeObject(GameObject* other) {
    if (auto* entry = findListed(scene, other)) {
        (*entry)->dead = true;
    }
}

GameObject* GameObject::findColliding(ObjectKind wanted) const {
    if (scene == nullptr) {
        return nullptr;
    }
    for (const auto& entry : scene->objects) {
        if (entry->kind == wanted && boxesOverlap(entry->bounds, bounds)) {
            return entry.get();
        }
    }
    return nullptr;
}
