#include "app/FatalMessage.h"

#include <iostream>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

void reportFatal(const std::string& message) {
    std::cerr << "brakmoor: " << message << std::endl;
#ifdef _WIN32
    // Started from the desktop the game has no standard error to write to;
    // started from a console or a script it has, and nobody may be there to
    // close a box.
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE ||
        GetFileType(error) == FILE_TYPE_UNKNOWN) {
        MessageBoxA(nullptr, ("The game cannot go on: " + message).c_str(), "Brakmoor",
                    MB_OK | MB_ICONERROR);
    }
#endif
}

void releaseConsole() {
#ifdef _WIN32
    FreeConsole();
#endif
}
