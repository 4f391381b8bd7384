#include "adapters/ble/bluez/connect_failure.hpp"

namespace brindmoor::adapters::bluez {

std::string connect_failure_text(std::string_view bluez_error) {
    // The adapter itself is off or not set up; every other failure is BlueZ not
    // reaching the amp (it aborts the attempt, the amp does not answer, the call
    // times out).
    if (bluez_error.starts_with("org.bluez.Error.NotReady")) {
        return "Bluetooth is not ready. Check that it is turned on, then try again.";
    }
    return "The amp could not be reached. Check that it is switched on and nearby, then try again.";
}

}  // namespace brindmoor::adapters::bluez
