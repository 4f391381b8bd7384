#pragma once

// The JSON exchanged with the maker's web service for shared tones and diagnostics
// uploads. Tones are always read into records and written again, never passed through.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "durud/codec/tone.hpp"
#include "json/error.hpp"

namespace brindmoor::app {

// A stored share: its name and its tones.
struct ShareResponse {
    std::string name;
    std::vector<durud::SharedToneEntryDto> tones;

    friend bool operator==(const ShareResponse&, const ShareResponse&) = default;
};

// Whether a share id can name a stored share: 1 to 32 ASCII letters and digits.
bool is_valid_share_id(std::string_view id);

// The upload body: {"id","name","tones":[{"name","payload"},…]}, compact.
std::string write_share_request(std::string_view id, std::string_view name,
                                const std::vector<durud::SharedToneEntryDto>& tones);

// Reads a stored share from {"name","tones"} (other keys skipped) or [name, tones];
// anything but white space after it is an error.
std::expected<ShareResponse, json::Error> read_share_response(std::string_view text);

// {"name","tones":[…]}, compact, each tone written again.
std::string write_share_response(const ShareResponse& share);

// The id of a stored diagnostics upload from {"id"} (other keys skipped) or [id];
// anything but white space after it is an error.
std::expected<std::string, json::Error> read_debug_log_response(std::string_view text);

}  // namespace brindmoor::app
