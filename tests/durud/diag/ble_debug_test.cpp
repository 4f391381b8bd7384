/*
 * Tests the environment switch for BLE debugging in two parts: which values turn it on, through a
 * pure function, and that the process keeps its first answer.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "durud/diag/diag.hpp"

namespace brindmoor::diag {
namespace {

struct SwitchCase {
    const char* value;  // nullptr: variable not set
    bool enabled;
};

TEST(BleDebugSwitch, OnOnlyForOneOrTrueInAnyCase) {
    // Spaces aren't trimmed, and the two rows with non-ASCII bytes are four bytes long like
    // "true", so matching the length isn't enough.
    const SwitchCase cases[] = {
        {"1", true},      {"true", true},   {"TRUE", true},        {"True", true},
        {"tRuE", true},   {nullptr, false}, {"", false},           {"0", false},
        {"2", false},     {"yes", false},   {"on", false},         {"false", false},
        {"true ", false}, {" true", false}, {"1 ", false},         {"11", false},
        {"tru", false},   {"truee", false}, {"TR\xc3\x9c", false}, {"\xff\xfe\xfd\xfc", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ble_debug_value_enabled(c.value), c.enabled) << (c.value ? c.value : "<unset>");
    }
}

TEST(BleDebugSwitch, IsReadOncePerProcess) {
    const bool first = ble_debug_enabled();
    // Sets the opposite of the first answer, so reading the variable again would show.
    ASSERT_EQ(::setenv("BRINDMOOR_BLE_DEBUG", first ? "0" : "1", 1), 0);
    EXPECT_EQ(ble_debug_enabled(), first);
    ASSERT_EQ(::unsetenv("BRINDMOOR_BLE_DEBUG"), 0);
}

}  // namespace
}  // namespace brindmoor::diag
