#pragma once
// A running hash of plain values and byte runs (FNV-1a, taken eight bytes at a step): the key of
// what decides a picture, kept in memory from frame to frame or on disk from start to start.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mervak {

class LookHash {
public:
    template <class T>
    LookHash& add(const T& value) {
        return bytes(&value, sizeof(T));
    }
    LookHash& bytes(const void* data, std::size_t size);
    // A run of bytes led by its length, so that two pieces never run together into another pair.
    LookHash& piece(std::string_view text) {
        return add(static_cast<std::uint64_t>(text.size())).bytes(text.data(), text.size());
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 14695981039346656037ull;
};

}  // namespace mervak
