#include "app/Display.h"

#include <algorithm>

sf::Vector2u fitWindowSize(sf::Vector2u size, bool fullscreen, sf::Vector2u desktop,
                           sf::Vector2u minimum, unsigned drawableMax) {
    if (fullscreen) {
        size = {std::min(size.x, desktop.x), std::min(size.y, desktop.y)};
    } else {
        size = {std::max(size.x, minimum.x), std::max(size.y, minimum.y)};
    }
    return {std::min(size.x, drawableMax), std::min(size.y, drawableMax)};
}

sf::Vector2u windowedSize(sf::Vector2u preferred, sf::Vector2u desktop) {
    if (preferred.x <= desktop.x && preferred.y <= desktop.y) {
        return preferred;
    }
    // Whichever side runs out first sets the scale; the other follows it,
    // rounded down so that it fits too.
    using Wide = unsigned long long;
    const auto atLeastOne = [](Wide side) {
        return static_cast<unsigned>(std::max<Wide>(side, 1));
    };
    if (Wide{desktop.x} * preferred.y <= Wide{desktop.y} * preferred.x) {
        return {desktop.x, atLeastOne(Wide{desktop.x} * preferred.y / preferred.x)};
    }
    return {atLeastOne(Wide{desktop.y} * preferred.x / preferred.y), desktop.y};
}

sf::Vector2u sizeToCreate(sf::Vector2u size, sf::Vector2u desktop) {
    const bool belowTheScreen = desktop.x > size.y && (desktop.x - size.y) / 2 >= desktop.y;
    return belowTheScreen ? sf::Vector2u(size.x, desktop.x) : size;
}

sf::Vector2i windowPlacement(sf::Vector2u size, sf::Vector2u desktop) {
    const auto offset = [](unsigned window, unsigned screen) {
        return window < screen ? static_cast<int>((screen - window) / 2) : 0;
    };
    return {offset(size.x, desktop.x), offset(size.y, desktop.y)};
}

#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__)
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <memory>

namespace {

// Xlib calls this when the display goes away (the server ends, the window is
// killed) and ends the process with exit() if it returns. Destructors would
// then talk to the lost display or wait for threads, so end at once, with a
// line that says why; the settings file is only ever replaced whole, so it
// is intact whenever this happens.
int onLostDisplay(Display*) {
    static const char message[] = "brakmoor: lost the connection to the display\n";
    const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    static_cast<void>(written);
    _exit(1);
}

// Xlib's own handler of a failed request (the window destroyed from outside)
// prints a page about it and calls exit(): end the same way as above.
int onDisplayError(Display* display, XErrorEvent*) {
    return onLostDisplay(display);
}

// The name comes from the environment: keep it to one printable line.
std::string shownName(const char* name) {
    std::string shown;
    for (const char* c = name; *c != '\0' && shown.size() < 64; ++c) {
        shown += std::isprint(static_cast<unsigned char>(*c)) ? *c : '?';
    }
    return shown;
}

// The connection that checked the display, kept while the game runs.
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
std::unique_ptr<Display, DisplayCloser> checkingConnection;

} // namespace

std::string missingDisplayReason() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        return "no display (is DISPLAY set?)";
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return "cannot connect to the display \"" + shownName(name) + "\"";
    }
    // Without GLX the window's OpenGL context cannot be made, and the
    // attempt crashes inside the driver.
    int errorBase = 0;
    int eventBase = 0;
    const bool hasOpenGl = glXQueryExtension(display, &errorBase, &eventBase);
    checkingConnection.reset(display);
    if (!hasOpenGl) {
        checkingConnection.reset();
        return "the display \"" + shownName(name) + "\" offers no OpenGL (GLX)";
    }
    return "";
}

void releaseDisplayCheck() {
    checkingConnection.reset();
}

void endOnLostDisplay() {
    XSetIOErrorHandler(onLostDisplay);
    XSetErrorHandler(onDisplayError);
}
#else
std::string missingDisplayReason() {
    return "";
}

void releaseDisplayCheck() {}

void endOnLostDisplay() {}
#endif
