#pragma once

// The command table's names of the account and ToneHarbor state objects.

#include <string_view>

#include "app/commands/dispatcher.hpp"
#include "toneharbor/auth_controller.hpp"
#include "toneharbor/toneharbor_port.hpp"

namespace brindmoor::app::commands {

template <>
struct StateName<toneharbor::AuthController> {
    static constexpr std::string_view value = "auth";
};

template <>
struct StateName<toneharbor::ToneHarborPort> {
    static constexpr std::string_view value = "toneharbor";
};

}  // namespace brindmoor::app::commands
