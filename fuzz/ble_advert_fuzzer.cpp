// What any nearby device can advertise: its name, service list, class and signal strength
// go through amp recognition, the announced name and the discovery log line.
#include <cstddef>
#include <cstdint>
#include <span>

#include "adapters/ble/recognition.hpp"
#include "fuzz_checks.hpp"
#include "fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brindmoor::adapters;
    using brindmoor::durud::fuzz::require;
    brindmoor::fuzz::FuzzInput input(std::span(data, size));
    AdvertisedProperties properties;
    const std::uint8_t present = input.byte();
    if (present & 1) properties.local_name = input.text(255);
    if (present & 2) properties.class_of_device = static_cast<std::uint32_t>(input.byte()) << 16 | input.byte();
    if (present & 4) properties.rssi = static_cast<std::int16_t>(static_cast<std::int8_t>(input.byte()));
    // BlueZ lists services as texts; short forms cover the ids recognition looks for.
    for (std::uint8_t count = input.byte() % 8; count > 0; --count) {
        if (input.byte() & 1) {
            if (auto parsed = BleUuid::parse(input.text(40))) properties.service_uuids.push_back(*parsed);
        } else {
            const auto high = input.byte();
            properties.service_uuids.push_back(BleUuid::from_short(static_cast<std::uint16_t>(high << 8 | input.byte())));
        }
    }
    const bool is_amp = is_durud_amp(properties);
    const std::string name = announced_name(properties);
    require(!name.empty());
    (void)discovered_line(input.text(64), properties, is_amp, input.byte() & 1);
    return 0;
}
