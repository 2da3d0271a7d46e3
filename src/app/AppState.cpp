#include "app/AppState.h"

#include <algorithm>

AppState app;

void startShake(float magnitude, float frames) {
    app.shakePeak = std::max(magnitude, app.shakeMagnitude);
    app.shakeMagnitude += magnitude;
    app.shakeFrames = frames;
}
