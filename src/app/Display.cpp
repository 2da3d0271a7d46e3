#include "app/Display.h"

#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__)
#include <X11/Xlib.h>

#include <cctype>
#include <cstdlib>

std::string missingDisplayReason() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        return "no display (is DISPLAY set?)";
    }
    if (Display* display = XOpenDisplay(nullptr)) {
        XCloseDisplay(display);
        return "";
    }
    // The name comes from the environment: keep it to one printable line.
    std::string shown;
    for (const char* c = name; *c != '\0' && shown.size() < 64; ++c) {
        shown += std::isprint(static_cast<unsigned char>(*c)) ? *c : '?';
    }
    return "cannot connect to the display \"" + shown + "\"";
}
#else
std::string missingDisplayReason() {
    return "";
}
#endif
