#include "app/BuildInfo.h"

const char* buildDate() {
    return BRAKMOOR_BUILD_DATE;
}
