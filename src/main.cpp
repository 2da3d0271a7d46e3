#include "app/Loop.h"
#include "assets/LookupError.h"
#include "scenes/LoadingScene.h"

#include <iostream>

int main() {
    try {
        return runGame([] { return std::make_unique<LoadingScene>(); });
    } catch (const LookupError& error) {
        std::cerr << "brakmoor: " << error.what() << ": \"" << error.key() << "\"" << std::endl;
        return 2;
    }
}
