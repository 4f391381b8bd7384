#include "adapters/library_file_store/file_bytes.hpp"

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace brindmoor::adapters {
namespace {

// Large pages: a big file fills them with a handful of page faults instead of one per
// 4 KiB, and the reader walking the text misses the address cache far less often.
constexpr std::size_t kLargePage = 2 * 1024 * 1024;

}  // namespace

FileBytes::FileBytes(std::size_t size) : size_(size) {
    const std::size_t room = size == 0 ? 1 : size;
    const bool large = room >= kLargePage;
    void* memory = nullptr;
    if (::posix_memalign(&memory, large ? kLargePage : alignof(std::max_align_t), room) != 0) throw std::bad_alloc();
    if (large) ::madvise(memory, room, MADV_HUGEPAGE);  // only advice
    storage_.reset(static_cast<char*>(memory));
}

void FileBytes::Release::operator()(char* memory) const { std::free(memory); }

}  // namespace brindmoor::adapters
