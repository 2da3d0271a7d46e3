#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr bool littleEndian = false;
#else
constexpr bool littleEndian = true;
#endif

// The canonical encoding of a round's state: fixed-width little-endian
// fields in a fixed order, the same bytes on every machine and build, so
// that its hash names the state wherever it was taken.
class StateWriter {
public:
    // Writes into `bytes` from the start; `bytes` holds exactly what was
    // written once finish() is called, or the writer is gone.
    explicit StateWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {
        // Writing goes over what the vector holds from the last time, which
        // needs no clearing: a state is about as long as the one before.
        bytes_.resize(std::max<std::size_t>(bytes_.size(), initialRoom));
    }
    ~StateWriter() { finish(); }
    StateWriter(const StateWriter&) = delete;
    StateWriter& operator=(const StateWriter&) = delete;
    // Ends the writing: `bytes` is cut to what was written.
    void finish() { bytes_.resize(used_); }
    std::size_t written() const { return used_; }

    void u8(std::uint8_t value) {
        makeRoom(1);
        bytes_[used_++] = value;
    }
    void boolean(bool value) { u8(value ? 1 : 0); }
    void u32(std::uint32_t value) { append(value); }
    void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
    void u64(std::uint64_t value) { append(value); }
    void f32(float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        append(bits);
    }
    void f64(double value) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        append(bits);
    }
    // A plain struct of fixed-width fields without padding, in one go: on
    // the little-endian machines the game is built for, its bytes are its
    // fields' encoding in order.
    template <typename Plain> void plain(const Plain& value) {
        static_assert(std::is_trivially_copyable_v<Plain>);
        static_assert(littleEndian, "plain structs are written as they lie in memory");
        makeRoom(sizeof value);
        std::memcpy(bytes_.data() + used_, &value, sizeof value);
        used_ += sizeof value;
    }

    // Names the fields that follow, for telling where two states part; only
    // recorded when a list of names was given.
    void field(const char* name) {
        if (names_ != nullptr) {
            names_->push_back({used_, name});
        }
    }
    struct FieldName {
        std::size_t offset;
        const char* name;
    };
    void recordNames(std::vector<FieldName>* names) { names_ = names; }

private:
    // Appends `value`'s bytes, lowest first.
    static constexpr std::size_t initialRoom = 256;

    void makeRoom(std::size_t count) {
        if (bytes_.size() - used_ < count) {
            grow(count);
        }
    }
    // Seldom: a state longer than any before.
    void grow(std::size_t count);
    template <typename Word> void append(Word value) {
        makeRoom(sizeof value);
        storeLittleEndian(bytes_.data() + used_, value);
        used_ += sizeof value;
    }
    template <typename Word> static void storeLittleEndian(std::uint8_t* to, Word value) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        for (std::size_t i = 0; i < sizeof value; ++i) {
            to[i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
#else
        std::memcpy(to, &value, sizeof value);
#endif
    }

    std::vector<std::uint8_t>& bytes_;
    std::size_t used_ = 0;
    std::vector<FieldName>* names_ = nullptr;
};

// Reads what a StateWriter wrote. Reading past the end, or a value outside
// what the reader allows, marks the reader failed and yields zeros from then
// on: a damaged state is refused as a whole, never half trusted.
class StateReader {
public:
    StateReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t u8() { return take(1) ? data_[position_++] : 0; }
    bool boolean();
    std::uint32_t u32() { return word<std::uint32_t>(); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    // A count or index in [low, high]; anything else fails the reader.
    std::int32_t within(std::int32_t low, std::int32_t high);
    std::uint64_t u64() { return word<std::uint64_t>(); }
    float f32() {
        const std::uint32_t bits = u32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    double f64() {
        const std::uint64_t bits = u64();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // What StateWriter::plain wrote.
    template <typename Plain> void plain(Plain& value) {
        static_assert(std::is_trivially_copyable_v<Plain>);
        if (!take(sizeof value)) {
            value = Plain{};
            return;
        }
        std::memcpy(&value, data_ + position_, sizeof value);
        position_ += sizeof value;
    }

    void fail() { failed_ = true; }
    bool failed() const { return failed_; }
    bool atEnd() const { return position_ == size_; }

private:
    bool take(std::size_t count) {
        if (failed_ || size_ - position_ < count) {
            failed_ = true;
            return false;
        }
        return true;
    }
    // The next `Word`, lowest byte first.
    template <typename Word> Word word() {
        if (!take(sizeof(Word))) {
            return 0;
        }
        Word value = 0;
        for (std::size_t i = 0; i < sizeof(Word); ++i) {
            value |= static_cast<Word>(static_cast<Word>(data_[position_ + i]) << (8 * i));
        }
        position_ += sizeof(Word);
        return value;
    }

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
