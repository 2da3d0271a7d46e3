#include "app/Scene.h"

#include "app/AppState.h"

void changeScene(Scene* scene) {
    if (app.nextScene.get() != scene) {
        app.nextScene.reset(scene);
    }
}

bool isInstalledScene(const Scene* scene) {
    return scene != nullptr && (scene == app.currentScene.get() || scene == app.nextScene.get());
}

bool heldSceneUsable(const Scene* scene, bool handedOver) {
    return scene != nullptr && (!handedOver || isInstalledScene(scene));
}

void releaseHeldScene(Scene* scene) {
    if (!isInstalledScene(scene)) {
        delete scene;
    }
}
