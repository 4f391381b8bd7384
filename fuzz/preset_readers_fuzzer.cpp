// Preset payloads as the amp reports them: every reader, from every start position the
// lenient parser may be handed.
#include <cstddef>
#include <cstdint>

#include "durud/codec/preset_reader.hpp"
#include "durud/protocol/tone_parser.hpp"

using namespace brindmoor::durud;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView payload{data, size};
    (void)read_tone_payload(payload);
    (void)read_tone_payload_full(payload);
    if (size > 0) {
        (void)parse_tone_lenient("fuzz", payload, data[0] % size);
    }
    return 0;
}
