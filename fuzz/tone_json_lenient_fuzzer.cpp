// Stored and downloaded tones (library file, backups, ToneVault, liked cloud tones): the lenient
// reader. A tone that reads is written again, and what is written must read again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "durud/codec/tone_json_writer.hpp"
#include "durud/protocol/lenient_tone_reader.hpp"
#include "fuzz_checks.hpp"

using namespace brindmoor::durud;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto tone = read_library_payload_text(text);
    if (tone) {
        fuzz::check_encodes(*tone);
        std::string written;
        serialize_tone_payload(*tone, written);
        const auto again = read_library_payload_text(written);
        fuzz::require(again.has_value() && again->sigpath.size() == tone->sigpath.size() &&
                      again->meta == tone->meta);
    }
    const CloudToneFields cloud{"Cloud", "From the cloud", CloudToneVersion{2, 10}};
    (void)read_tonevault_payload(text, cloud);
    return 0;
}
