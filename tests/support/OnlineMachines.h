#pragma once

#include "net/HeadlessMachine.h"

namespace testsupport {

// A machine of an online game of computer players, as a bot plays it.
using OnlineMachine = HeadlessMachine;

} // namespace testsupport
