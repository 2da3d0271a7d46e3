#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The canonical encoding of a round's state: fixed-width little-endian
// fields in a fixed order, the same bytes on every machine and build, so
// that its hash names the state wherever it was taken.
class StateWriter {
public:
    explicit StateWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) { bytes_.clear(); }

    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void boolean(bool value) { u8(value ? 1 : 0); }
    void u32(std::uint32_t value);
    void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
    void u64(std::uint64_t value);
    void f32(float value);
    void f64(double value);

    // Names the fields that follow, for telling where two states part; only
    // recorded when a list of names was given.
    void field(const char* name) {
        if (names_ != nullptr) {
            names_->push_back({bytes_.size(), name});
        }
    }
    struct FieldName {
        std::size_t offset;
        const char* name;
    };
    void recordNames(std::vector<FieldName>* names) { names_ = names; }

private:
    std::vector<std::uint8_t>& bytes_;
    std::vector<FieldName>* names_ = nullptr;
};

// Reads what a StateWriter wrote. Reading past the end, or a value outside
// what the reader allows, marks the reader failed and yields zeros from then
// on: a damaged state is refused as a whole, never half trusted.
class StateReader {
public:
    StateReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t u8();
    bool boolean();
    std::uint32_t u32();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    // A count or index in [low, high]; anything else fails the reader.
    std::int32_t within(std::int32_t low, std::int32_t high);
    std::uint64_t u64();
    float f32();
    double f64();

    void fail() { failed_ = true; }
    bool failed() const { return failed_; }
    bool atEnd() const { return position_ == size_; }

private:
    bool take(std::size_t count);

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

// A 64-bit hash of `size` bytes: eight bytes at a time, each word mixed in
// by multiplication and shifts, the length folded in at the end.
std::uint64_t stateHash(const std::uint8_t* data, std::size_t size);

// The first field in which two encodings of the same writer differ, named
// by the field list of the first, with the byte offset; empty when equal.
std::string firstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                            const std::vector<StateWriter::FieldName>& names);
