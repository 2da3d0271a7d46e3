#pragma once

#include <string>

// What the game is doing, told on standard output for whoever drives it from
// outside (the end-to-end tests): with BRAKMOOR_REPORT_STATES set in the
// environment, one line "state: ..." for every scene installed, every menu
// that starts taking keys, every key received and the milestones of the join
// screen and the rounds. Off by default, and then it costs nothing.

// The environment variable that turns the reports on.
constexpr const char* stateReportVariable = "BRAKMOOR_REPORT_STATES";

// Writes "state: `line`" when reports are on.
void reportState(const std::string& line);

// Reports a state only when it differs from the one this holder reported
// last, so a scene may say where it is on every tick.
class ReportedState {
public:
    void set(const std::string& line);

private:
    std::string last;
};
