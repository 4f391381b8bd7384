#pragma once

// What the user reads when BlueZ cannot connect an amp: a plain sentence instead of
// BlueZ's error name, whose detail belongs in the diagnostic log.

#include <string>
#include <string_view>

namespace brindmoor::adapters::bluez {

// The sentence for a failed Device1.Connect, from BlueZ's error text ("name: message").
std::string connect_failure_text(std::string_view bluez_error);

}  // namespace brindmoor::adapters::bluez
