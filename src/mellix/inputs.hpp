#pragma once

// The inputs of every chat request of a turn: the user's language and the tone the
// user starts from. Pure rules; the controller supplies its last tone.

#include <optional>
#include <string>
#include <string_view>

#include "durud/codec/tone.hpp"

namespace brindmoor::mellix {

// A language tag from the front end's locale: "pt_BR.UTF-8" gives "pt-BR", "" gives "en-US".
std::string normalize_locale(std::string_view locale);

// The built-in tone a conversation starts from when nothing else is known.
const durud::DurudTonePayload& clean_slate_tone();

// The last proposed tone, else the amp's tone when it has effects, else Clean Slate.
durud::DurudTonePayload choose_base_tone(const std::optional<durud::DurudTonePayload>& last_tone,
                                         const std::optional<durud::DurudTonePayload>& amp_tone);

// The prompt, " ### " and the tone's preset JSON.
std::string chat_input_text(std::string_view trimmed_prompt, const durud::DurudTonePayload& tone);

}  // namespace brindmoor::mellix
