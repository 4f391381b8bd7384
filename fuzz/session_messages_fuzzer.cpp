// What a nearby device claiming to be an amp can make the session do: a session on virtual
// time is linked to an amp of a model the input picks, then every following piece of the
// input arrives as raw notification bytes or a framed message, lets time pass, or is a
// command from the page, so
// decoded messages meet the session in every state a live link can be in.
#include <cstddef>
#include <cstdint>
#include <span>

#include "durud/codec/framing.hpp"
#include "durud/session/session_harness.hpp"
#include "fuzz_input.hpp"

namespace {

using namespace brindmoor::durud;
using namespace brindmoor::durud::testing;
using brindmoor::fuzz::FuzzInput;

constexpr const char* kAmpNames[] = {"Durud 40", "Durud 2", "Durud Neo", "Durud Mini", "Durud Go", "Other"};

SessionCommand page_command(FuzzInput& input) {
    switch (input.byte() % 4) {
        case 0:
            return command::SendParameter{input.text(16), input.byte(), input.byte() / 255.0f};
        case 1:
            return command::ToggleEffect{input.text(16), input.byte() % 2 == 0};
        case 2:
            return command::SwapEffect{input.text(16), input.text(16), {}};
        default:
            return command::RequestFirmwareVersion{};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(std::span(data, size));
    SessionHarness session;
    session.start();
    session.emit(TransportEvent::Connected{"amp", kAmpNames[input.byte() % std::size(kAmpNames)]});
    session.emit(TransportEvent::Ready{});
    while (!input.empty()) {
        switch (input.byte() % 4) {
            case 0:
                session.advance(std::chrono::milliseconds(input.byte() * 50));
                break;
            case 1:
                session.send(page_command(input));
                break;
            case 2: {
                const auto piece = input.bytes(input.byte());
                session.emit(TransportEvent::Notification{Bytes(piece.begin(), piece.end())});
                break;
            }
            default: {
                // A well-framed message reaches the readers instead of stopping at the framing.
                const std::uint8_t cmd = input.byte();
                const std::uint8_t sub = input.byte();
                const std::uint8_t seq = input.byte();
                const auto body = input.bytes(input.byte());
                std::uint8_t counter = seq;
                session.emit(TransportEvent::Notification{
                    wrap_in_block(encode_frame(counter, cmd, sub, Bytes(body.begin(), body.end()), seq, false))});
                break;
            }
        }
    }
    session.send(command::Disconnect{});
    return 0;
}
