#include "app/StateReport.h"

#include "app/AppState.h"

#include <iostream>

void reportState(const std::string& line) {
    if (app.reportStates) {
        // Flushed at once: the reader waits on it while the game runs.
        std::cout << "state: " << line << std::endl;
    }
}

void ReportedState::set(const std::string& line) {
    if (line != last) {
        last = line;
        reportState(line);
    }
}
