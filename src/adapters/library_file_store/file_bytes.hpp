#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace brindmoor::adapters {

// The bytes of a whole file, read into memory of their own.
class FileBytes {
  public:
    FileBytes() = default;
    // Room for `size` bytes, to be filled through data().
    explicit FileBytes(std::size_t size);

    char* data() { return storage_.get(); }
    // Keeps only the first `size` bytes: those the read filled.
    void shorten_to(std::size_t size) { size_ = size < size_ ? size : size_; }
    std::string_view view() const { return {storage_.get(), size_}; }

  private:
    struct Release {
        void operator()(char* memory) const;
    };
    std::unique_ptr<char, Release> storage_;
    std::size_t size_ = 0;
};

}  // namespace brindmoor::adapters
