#pragma once

#include <stdexcept>
#include <string>

// Raised when the game asks for an asset or a menu that does not exist.
// what() is the bare message ("Texture Not Found", ...); key() names what was asked for.
class LookupError : public std::runtime_error {
public:
    LookupError(const char* message, std::string key)
        : std::runtime_error(message), key_(std::move(key)) {}
    const std::string& key() const { return key_; }

private:
    std::string key_;
};
