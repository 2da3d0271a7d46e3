/*
 * Catches SIGINT and SIGTERM by setting one flag, which callers poll through stopAsked().
 */
#include "net/StopSignal.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t asked = 0;

extern "C" void askToStop(int) {
    asked = 1;
}

} // namespace

void stopOnSignals() {
    std::signal(SIGINT, askToStop);
    std::signal(SIGTERM, askToStop);
}

bool stopAsked() {
    return asked != 0;
}
