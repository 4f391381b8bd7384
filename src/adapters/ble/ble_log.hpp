#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/spawn.hpp"

namespace brindmoor::adapters {

// Where the transport's log lines go; the program passes the "ble" diagnostic log,
// tests collect the lines.
using BleLogSink = std::function<void(std::string_view)>;

// Reports a task that ended with an exception as one line on `log`.
inline runtime::TaskErrorReporter task_failure_to(BleLogSink log) {
    return [log = std::move(log)](std::string_view task, std::string_view error) {
        std::string line(task);
        line += " ended: ";
        line += error;
        log(line);
    };
}

}  // namespace brindmoor::adapters
