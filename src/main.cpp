#include "app/LookupError.h"
#include "app/Loop.h"
#include "scenes/LoadingScene.h"

#include <iostream>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

int main() {
    try {
        const int status = runGame([] { return std::make_unique<LoadingScene>(); });
#ifdef _WIN32
        // Let go of any console the process was given before it exits.
        FreeConsole();
#endif
        return status;
    } catch (const LookupError& error) {
        std::cerr << "brakmoor: " << error.what() << ": \"" << error.key() << "\"" << std::endl;
        return 2;
    }
}
