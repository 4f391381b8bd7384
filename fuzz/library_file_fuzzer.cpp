// library.json as a user, another program or a damaged disk may leave it: whatever reads
// must write, read back and write again to the same text, so a save never changes what
// the next start sees.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "adapters/library_file_store/library_file_format.hpp"
#include "fuzz_checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brindmoor::adapters;
    using brindmoor::durud::fuzz::require;
    const auto document = read_library_file(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document) return 0;
    std::string first;
    write_library_file(*document, first);
    const auto reread = read_library_file(first);
    require(reread.has_value());
    std::string second;
    write_library_file(*reread, second);
    require(first == second);
    return 0;
}
