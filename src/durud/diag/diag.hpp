#pragma once

// The process-wide diagnostic log. Every module appends its lines here under its own
// tag ("app", "diag", "durud", "tone", "ble", "share", "ui:<front-end tag>").
// Each line reads "HH:MM:SS.mmm [tag] message" (UTC time of day); the last 20,000
// lines stay in memory and, once diag_init has opened it, the file brindmoor.log
// receives every line (rotated to brindmoor.log.1 at 2 MiB).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "durud/diag/diag_log.hpp"

namespace brindmoor::diag {

// The one log of the process: created on first use and never torn down, so that
// lines written during shutdown still land somewhere.
DiagLog& process_log();

// Appends one line to the process log; with echo it is also printed to standard
// error. Never fails towards the caller.
void diag_log(std::string_view target, std::string_view message, bool echo);

// Opens <log_folder>/brindmoor.log (created with mode 0600 when missing), writes the
// lines logged so far into it and sends every later line there too. Returns the
// two log files, older first, or the I/O error (its message() is the text to log).
std::expected<LogFilePaths, std::error_code> diag_init(const std::filesystem::path& log_folder);

// Link traffic of the Bluetooth LE transport: target "ble", echoed when the BLE
// debug switch is on.
void ble_log(std::string_view message);

// The BLE debug switch: BRINDMOOR_BLE_DEBUG is "1" or "true" in any letter case.
// Read once per process; later changes of the variable have no effect.
bool ble_debug_enabled();

// The decision behind ble_debug_enabled for one value of the variable (nullptr
// when it is not set).
bool ble_debug_value_enabled(const char* value);

// Up to the first 48 bytes as lower-case hexadecimal digits without separators,
// followed by "..." when the input is longer.
std::string hex_preview(std::span<const std::uint8_t> bytes);

// Every line kept in memory, oldest first, each followed by a line feed.
std::string diag_snapshot();

}  // namespace brindmoor::diag
