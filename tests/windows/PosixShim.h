#pragma once

// The two POSIX calls the tests make, for the Windows build, where the build
// includes this header in every test source.

#include <cstring>
#include <direct.h>
#include <random>

// Replaces the trailing XXXXXX of `pattern` and creates that directory.
inline char* mkdtemp(char* pattern) {
    const std::size_t length = std::strlen(pattern);
    if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) {
        return nullptr;
    }
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t i = length - 6; i < length; ++i) {
            pattern[i] = letters[pick(random)];
        }
        if (_mkdir(pattern) == 0) {
            return pattern;
        }
    }
    return nullptr;
}

// Windows has no root that may write read-only files.
inline unsigned geteuid() {
    return 1;
}
