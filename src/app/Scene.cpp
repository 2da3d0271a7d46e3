#include "app/Scene.h"

#include "app/AppState.h"

void changeScene(Scene* scene) {
    if (app.nextScene.get() == scene) {
        return;
    }
    // The request may come from the replaced scene itself, or from a scene
    // it owns (the menu a selection hosts), still running: it is destroyed
    // at the end of the pass instead of under their feet.
    if (app.nextScene) {
        app.replacedScenes.push_back(std::move(app.nextScene));
    }
    // A replaced scene asked for again is taken back, not destroyed later.
    for (auto replaced = app.replacedScenes.begin(); replaced != app.replacedScenes.end();
         ++replaced) {
        if (replaced->get() == scene) {
            replaced->release();
            app.replacedScenes.erase(replaced);
            break;
        }
    }
    app.nextScene.reset(scene);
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
