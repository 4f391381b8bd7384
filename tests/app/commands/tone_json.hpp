#pragma once

#include <string>

#include "durud/codec/tone_json_writer.hpp"
#include "library/library_fakes.hpp"

namespace brindmoor::app::commands::testing {

// The JSON text of a seven-slot tone.
inline std::string tone_json(const std::string& amp = "Twin", const std::string& meta_id = "") {
    std::string out;
    durud::serialize_tone_payload(library::testing::tone_with_amp(amp, meta_id), out);
    return out;
}

}  // namespace brindmoor::app::commands::testing
