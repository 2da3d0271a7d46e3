/*
 * Holds the slower or longer parts of the state encoding: buffer growth, checked reads, hashing
 * and comparison. The bytes a StateWriter produces can be hashed by stateHash or compared by
 * firstDifference, which uses the field names recorded during writing. Failure in a StateReader is
 * sticky, so a caller may read a whole state and check failed() once.
 */
#include "game/StateCoding.h"

#include <algorithm>
#include <cstring>

void StateWriter::grow(std::size_t count) {
    // Doubling keeps repeated appends cheap, and the other bound covers one large write: 250 bytes
    // used of 256 plus 600 more gives 850, not 512. It must resize, not reserve, because writes go
    // straight into existing elements.
    bytes_.resize(std::max(bytes_.size() * 2, used_ + count));
}

bool StateReader::boolean() {
    const std::uint8_t value = u8();
    if (value > 1) {
        failed_ = true;
    }
    return value == 1;
}

std::int32_t StateReader::within(std::int32_t low, std::int32_t high) {
    const std::int32_t value = i32();
    if (value < low || value > high) {
        // Returning low keeps a count or index in range even before the caller checks failed().
        // After an earlier failure i32() yields 0, which a range of 1 to 4 also turns into 1.
        failed_ = true;
        return low;
    }
    return value;
}

namespace {

constexpr std::uint64_t laneFactor = 0x9e3779b97f4a7c15ull;
constexpr std::uint64_t finishFactor = 0xbf58476d1ce4e5b9ull;
constexpr int lanes = 4;

std::uint64_t rotate(std::uint64_t value, int bits) {
    // Needs bits from 1 to 63, since shifting a 64-bit value by 64 is undefined.
    return (value << bits) | (value >> (64 - bits));
}

// Eight bytes, lowest first, as one word.
std::uint64_t wordAt(const std::uint8_t* data) {
    std::uint64_t word;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = 0;
    for (int b = 0; b < 8; ++b) {
        word |= static_cast<std::uint64_t>(data[b]) << (8 * b);
    }
#else
    std::memcpy(&word, data, sizeof word);
#endif
    return word;
}

std::uint64_t mixIn(std::uint64_t lane, std::uint64_t word) {
    return rotate(lane ^ (word * laneFactor), 31) * finishFactor;
}

std::uint64_t finish(std::uint64_t hash) {
    // Multiplication carries only upwards, so each shift folds high bits back down to let them
    // affect the low ones.
    hash ^= hash >> 31;
    hash *= finishFactor;
    hash ^= hash >> 29;
    hash *= laneFactor;
    return hash ^ (hash >> 32);
}

} // namespace

std::uint64_t stateHash(const std::uint8_t* data, std::size_t size) {
    // Four words at a time in four lanes of their own, so that the
    // multiplications overlap; the lanes, the rest and the length meet at
    // the end.
    std::uint64_t lane[lanes] = {0x243f6a8885a308d3ull, 0x13198a2e03707344ull,
                                 0xa4093822299f31d0ull, 0x082efa98ec4e6c89ull};
    std::size_t i = 0;
    // For 45 bytes, the lanes take 32, the single-word loop 8 and the tail the last 5.
    for (; i + 8 * lanes <= size; i += 8 * lanes) {
        // One multiplication a word: the lanes' final mixing does the rest.
        for (int l = 0; l < lanes; ++l) {
            lane[l] = rotate(lane[l] + wordAt(data + i + 8 * l) * laneFactor, 31);
        }
    }
    // Starting from the length keeps apart inputs whose zero-padded tails match, such as the bytes
    // 1 and 1, 0.
    std::uint64_t hash = static_cast<std::uint64_t>(size) * laneFactor;
    for (int l = 0; l < lanes; ++l) {
        hash = mixIn(hash, lane[l]);
    }
    for (; i + 8 <= size; i += 8) {
        hash = mixIn(hash, wordAt(data + i));
    }
    std::uint64_t tail = 0;
    for (int b = 0; i < size; ++i, ++b) {
        tail |= static_cast<std::uint64_t>(data[i]) << (8 * b);
    }
    return finish(mixIn(hash, tail));
}

std::string firstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                            const std::vector<StateWriter::FieldName>& names) {
    // Stops at the shorter end, so if one encoding is a prefix of the other, they part at its
    // length.
    const auto parted = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (parted.first == a.end() && parted.second == b.end()) {
        return {};
    }
    const auto offset = static_cast<std::size_t>(parted.first - a.begin());
    const char* name = "(before the first named field)";
    for (const StateWriter::FieldName& field : names) {
        // Offsets never decrease as fields are recorded, so the last name at or before the
        // difference owns it: with names at 0 and 4, byte 6 belongs to the second.
        if (field.offset > offset) {
            break;
        }
        name = field.name;
    }
    return std::string(name) + " at byte " + std::to_string(offset);
}
