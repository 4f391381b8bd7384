/*
 * Decides from advertised data alone whether a peripheral is an amp, and builds the name and log
 * line that go with it. The functions keep no state, and absent fields are handled as empty text
 * or None.
 */
#include "adapters/ble/recognition.hpp"

#include <algorithm>

#include "adapters/ble/text_forms.hpp"

namespace brindmoor::adapters {
namespace {

template <typename Number>
std::string optional_number(const std::optional<Number>& value) {
    return value ? "Some(" + std::to_string(*value) + ")" : "None";
}

}  // namespace

bool is_durud_amp(const AdvertisedProperties& properties) {
    const auto& services = properties.service_uuids;
    // Either service settles it, so the name and class are not looked at and the "audio" exclusion
    // cannot apply.
    if (std::ranges::find(services, durud_service_uuid) != services.end() ||
        std::ranges::find(services, x_service_uuid) != services.end()) {
        return true;
    }
    const std::string lower = lower_ascii(properties.local_name.value_or(""));
    if (lower.find("durud") == std::string::npos) return false;
    // "Durud Audio" with a class of device is rejected, but accepted without one. "Durud Audio "
    // with a trailing space is accepted either way, because the name is not trimmed here.
    return !(properties.class_of_device && lower.ends_with("audio"));
}

std::string announced_name(const AdvertisedProperties& properties) {
    const std::string name = properties.local_name.value_or("");
    const std::string_view trimmed = trim_white_space(name);
    return trimmed.empty() ? "Durud" : std::string(trimmed);
}

std::string discovered_line(std::string_view id, const AdvertisedProperties& properties, bool is_durud,
                            bool scanning) {
    std::string services = "[";
    for (std::size_t i = 0; i < properties.service_uuids.size(); ++i) {
        if (i > 0) services += ", ";
        services += properties.service_uuids[i].to_string();
    }
    services += "]";
    std::string line = "discovered id=";
    line += id;
    // Quoting keeps control characters in the name from splitting the line; a missing name shows
    // as "", the same as an empty one.
    line += " name=" + debug_quoted(properties.local_name.value_or(""));
    line += " services=" + services;
    line += " class=" + optional_number(properties.class_of_device);
    line += " rssi=" + optional_number(properties.rssi);
    line += std::string(" is_durud=") + (is_durud ? "true" : "false");
    line += std::string(" scanning=") + (scanning ? "true" : "false");
    return line;
}

}  // namespace brindmoor::adapters
