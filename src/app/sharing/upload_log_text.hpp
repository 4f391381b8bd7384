#pragma once

// The log text a diagnostics upload carries: the log files joined, or the lines kept in
// memory when the files yield nothing, cut to the upload cap.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brindmoor::app {

inline constexpr std::size_t kUploadCap = 5'242'880;
inline constexpr std::string_view kUploadTruncationMarker =
    "[truncated: older lines dropped to fit the upload cap]\n";

// Each readable file whole, in order, joined with nothing between, invalid UTF-8 replaced
// by U+FFFD; a file that cannot be read is skipped. When that gives nothing, `snapshot()`
// (every line in memory, each ended by a line feed).
std::string collect_log_text(const std::vector<std::filesystem::path>& files,
                             const std::function<std::string()>& snapshot);

// The part of the text an upload keeps: all of it up to the cap; of a longer text its
// last kUploadCap bytes, starting after the first line feed in them (or at the next
// character boundary when they hold none). A part shorter than the text goes behind the
// truncation marker.
std::string_view kept_upload_text(std::string_view text);

// Every mention of the home folder (a path that is it or lies below it) written as "~",
// so the upload does not carry the user's name; the text as it is for an empty or
// root home.
std::string without_home_folder(std::string text, std::string_view home);

// "Brindmoor diagnostics (linux <machine>)" and a line feed.
std::string upload_heading(std::string_view machine);

// The heading for the machine the program runs on, as uname names it (x86_64, aarch64).
const std::string& upload_heading();

}  // namespace brindmoor::app
