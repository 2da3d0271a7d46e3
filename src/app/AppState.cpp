/*
 * Defines the shared state; the window helpers accept a missing window, and a new shake adds to
 * the running one.
 */
#include "app/AppState.h"

#include <algorithm>

AppState app;

bool windowIsOpen() {
    return app.window && app.window->isOpen();
}

void closeWindow() {
    if (app.window) {
        app.window->close();
    }
}

void startShake(float magnitude, float frames) {
    app.shakePeak = std::max(magnitude, app.shakeMagnitude);
    app.shakeMagnitude += magnitude;
    app.shakeFrames = frames;
}
