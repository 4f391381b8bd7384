/*
 * Wraps the library's serializers as command answers, in the shape answer_library_job expects of
 * its encoder. The callbacks hold their argument by reference, so they must run before json_result
 * returns. An empty optional is answered with null, without calling a serializer.
 */
#pragma once

// Answers made of the library's records.

#include <optional>
#include <span>

#include "app/commands/results.hpp"
#include "library/library_records.hpp"

namespace brindmoor::app::commands {

inline shell::CommandResult user_tone_result(const library::UserTone& tone) {
    return json_result([&](std::string& out) { library::serialize_user_tone(tone, out); });
}

inline shell::CommandResult optional_user_tone_result(const std::optional<library::UserTone>& tone) {
    return tone ? user_tone_result(*tone) : null_result();
}

inline shell::CommandResult user_tones_result(std::span<const library::UserTone> tones) {
    return json_result([&](std::string& out) { library::serialize_user_tones(tones, out); });
}

}  // namespace brindmoor::app::commands
