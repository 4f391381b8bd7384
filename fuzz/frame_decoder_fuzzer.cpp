// Notifications from any nearby device that claims to be an amp: the input is cut into
// notifications (a length byte, then that many bytes), fed to one decoder, and every message
// that comes out goes through the readers the session applies to it.
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "durud/codec/decoder.hpp"
#include "durud/codec/messages.hpp"
#include "durud/codec/profiles.hpp"
#include "durud/codec/received_bodies.hpp"

namespace {

using namespace brindmoor::durud;

void read_message(const DecodedMessage& message) {
    const ByteView body{message.data};
    if (message.sub == amp_sub::kPreset && message.cmd == amp_cmd::kReport) {
        (void)Durud40Profile{}.decode_preset(body);
        (void)DurudNeoProfile{}.decode_preset(body);
        return;
    }
    (void)read_toggle_report(body);
    (void)read_swap_report(body);
    (void)read_parameter_report(body);
    (void)read_amp_text(body);
    (void)read_firmware_version(body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MonotonicTime now{};
    std::size_t events = 0;
    FrameDecoder decoder([&events](std::string_view, std::span<const DecoderField>) { ++events; },
                         [&now] { return now; });
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t length = data[pos++];
        const std::size_t taken = length < size - pos ? length : size - pos;
        decoder.feed(ByteView{data + pos, taken});
        pos += taken;
        while (auto message = decoder.take_message()) {
            read_message(*message);
        }
        now += std::chrono::milliseconds(length * 10);
        (void)decoder.reset_if_stale(now, std::chrono::seconds(2));
    }
    return 0;
}
