#pragma once

// Which peripherals count as Durud amps, and the line that records each look.

#include <string>
#include <string_view>

#include "adapters/ble/ble_central.hpp"

namespace brindmoor::adapters {

// A peripheral is a Durud amp when it advertises the Durud or the X service, or
// when its name contains "durud" in any letter case, unless it also reports a
// class of device and its (untrimmed) name ends with "audio".
bool is_durud_amp(const AdvertisedProperties& properties);

// The name a recognised amp is announced under: the trimmed local name, or
// "Durud" when it has none or a blank one.
std::string announced_name(const AdvertisedProperties& properties);

// "discovered id=… name=… services=[…] class=… rssi=… is_durud=… scanning=…"
std::string discovered_line(std::string_view id, const AdvertisedProperties& properties, bool is_durud,
                            bool scanning);

}  // namespace brindmoor::adapters
