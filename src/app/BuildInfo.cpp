/*
 * Hands out two strings fixed by macros at compile time.
 */
#include "app/BuildInfo.h"

const char* buildDate() {
    return BRAKMOOR_BUILD_DATE;
}

const char* gameVersion() {
    return BRAKMOOR_VERSION;
}
