#pragma once

// Reading the content service's like and ToneVault answers (strict by type, lenient by key).

#include <optional>
#include <string_view>
#include <vector>

#include "toneharbor/toneharbor_port.hpp"

namespace brindmoor::adapters {

std::optional<toneharbor::CloudToneLikeResult> read_like_result(std::string_view body);
// {"list":[…]} of banks or of presets.
std::optional<std::vector<toneharbor::VaultBank>> read_vault_banks(std::string_view body);
std::optional<std::vector<toneharbor::VaultPreset>> read_vault_presets(std::string_view body);
std::optional<toneharbor::CloudTone> read_tone_detail(std::string_view body);

}  // namespace brindmoor::adapters
