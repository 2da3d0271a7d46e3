#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace testsupport {

// Deterministic mutations of good messages, for decoders of what comes off
// the network: flipped bits, cut and grown messages, random bytes, up to
// four at a time, `mutants` in all. Each mutant is handed to `decode(data,
// size)` in a buffer exactly its size, so that a read past its end is a read
// past the allocation; what `decode` accepts goes to `check(read, bytes)`,
// which returns false to stop. Returns how many mutants were accepted.
template <typename Decode, typename Check>
long fuzzDecoder(const std::vector<std::vector<std::uint8_t>>& seeds, std::uint32_t seed,
                 Decode decode, Check check, int mutants = 200000) {
    std::mt19937 random(seed);
    long accepted = 0;
    for (int round = 0; round < mutants; ++round) {
        std::vector<std::uint8_t> bytes = seeds[static_cast<std::size_t>(round) % seeds.size()];
        const int mutations = 1 + static_cast<int>(random() % 4);
        for (int m = 0; m < mutations; ++m) {
            switch (random() % 4) {
            case 0:
                if (!bytes.empty()) {
                    bytes[random() % bytes.size()] ^=
                        static_cast<std::uint8_t>(1u << (random() % 8));
                }
                break;
            case 1:
                bytes.resize(random() % (bytes.size() + 1));
                break;
            case 2:
                bytes.push_back(static_cast<std::uint8_t>(random()));
                break;
            default:
                if (!bytes.empty()) {
                    bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
                }
                break;
            }
        }
        const auto exact = std::make_unique<std::uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), exact.get());
        const auto read = decode(exact.get(), bytes.size());
        if (read) {
            ++accepted;
            if (!check(*read, bytes)) {
                break;
            }
        }
    }
    return accepted;
}

} // namespace testsupport
