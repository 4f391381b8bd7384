#pragma once

// Reads a fuzzer's input as a stream of choices; past the end every read is empty or 0,
// so a target never needs to check the size itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace brindmoor::fuzz {

class FuzzInput {
  public:
    explicit FuzzInput(std::span<const std::uint8_t> data) : data_(data) {}

    bool empty() const { return data_.empty(); }

    std::uint8_t byte() {
        if (data_.empty()) return 0;
        const std::uint8_t value = data_.front();
        data_ = data_.subspan(1);
        return value;
    }

    // Up to `count` bytes (fewer at the end of the input).
    std::span<const std::uint8_t> bytes(std::size_t count) {
        const auto taken = data_.first(std::min(count, data_.size()));
        data_ = data_.subspan(taken.size());
        return taken;
    }

    // A text whose length (at most max_length) is the next byte.
    std::string text(std::size_t max_length) {
        const auto taken = bytes(std::min<std::size_t>(byte(), max_length));
        return std::string(taken.begin(), taken.end());
    }

  private:
    std::span<const std::uint8_t> data_;
};

}  // namespace brindmoor::fuzz
