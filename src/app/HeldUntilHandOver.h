#pragma once

#include "app/Scene.h"

#include <memory>
#include <utility>

// A scene that another scene keeps for later: owned here until it is handed
// to the main loop as the successor, and from then on only observed. The
// pass goes on after a hand-over, and a later request in the same pass (even
// one made by the handed-over scene itself) may replace it; it then only
// waits to be destroyed at the end of the pass and must not be used again.
template <typename S> class HeldUntilHandOver {
public:
    HeldUntilHandOver() = default;
    explicit HeldUntilHandOver(std::unique_ptr<S> scene) { hold(std::move(scene)); }

    // Keeps `scene`, destroying a scene still held (one handed over is the
    // loop's and is only forgotten).
    void hold(std::unique_ptr<S> scene) {
        owned = std::move(scene);
        observed = owned.get();
        lifetime = observed ? observed->lifetime() : std::weak_ptr<const void>();
        passed = false;
    }
    // Forgets the scene, destroying it unless it was handed over.
    void reset() { hold(nullptr); }

    // Requests the held scene as the successor. Once only: after the hand-over
    // there is nothing left to hand over.
    void handOver() {
        if (owned) {
            passed = true;
            changeScene(std::move(owned));
        }
    }

    // The scene while it may be used: still ours, or handed over and still
    // the loop's current or pending scene. Null otherwise.
    S* get() const {
        if (!passed) {
            return observed;
        }
        return !lifetime.expired() && isInstalledScene(observed) ? observed : nullptr;
    }
    // Whether a scene is held or was handed over, usable or not.
    bool holds() const { return observed != nullptr; }
    bool handedOver() const { return passed; }
    // Handed over and the loop still has it.
    bool installed() const { return passed && get() != nullptr; }
    // Handed over, then replaced by a later request.
    bool lost() const { return passed && get() == nullptr; }

private:
    std::unique_ptr<S> owned;
    S* observed = nullptr;
    std::weak_ptr<const void> lifetime;
    bool passed = false;
};
