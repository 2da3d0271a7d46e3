#pragma once

#include <stdexcept>

// A broken rule of the game, found while soaking.
class SoakFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
