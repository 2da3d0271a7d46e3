#include "app/Scene.h"

#include "app/AppState.h"

void changeScene(std::unique_ptr<Scene> scene) {
    // The request may come from the replaced scene itself, or from a scene
    // it holds, still running: it is destroyed at the end of the pass
    // instead of under their feet.
    if (app.nextScene) {
        app.replacedScenes.push_back(std::move(app.nextScene));
    }
    app.nextScene = std::move(scene);
}

bool isInstalledScene(const Scene* scene) {
    return scene != nullptr && (scene == app.currentScene.get() || scene == app.nextScene.get());
}

bool successorPending() {
    return app.nextScene != nullptr;
}
