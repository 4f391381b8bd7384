#include "adapters/library_file_store/file_bytes.hpp"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace brindmoor::adapters {
namespace {

// Large pages: a big file fills them with a handful of page faults instead of one per
// 4 KiB, and the reader walking the text misses the address cache far less often.
constexpr std::size_t kLargePage = 2 * 1024 * 1024;

}  // namespace

FileBytes::FileBytes(std::size_t size) : size_(size) {
    void* memory = nullptr;
    const std::size_t room = size == 0 ? 1 : size;
    if (::posix_memalign(&memory, kLargePage, room) != 0) throw std::bad_alloc();
    if (room >= kLargePage) ::madvise(memory, room, MADV_HUGEPAGE);  // only advice
    storage_.reset(static_cast<char*>(memory));
}

void FileBytes::Release::operator()(char* memory) const { std::free(memory); }

}  // namespace brindmoor::adapters
