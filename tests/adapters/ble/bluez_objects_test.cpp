// Which of the adapters that org.bluez exports is used first.

#include "adapters/ble/bluez/bluez_objects.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brindmoor::adapters::bluez {
namespace {

using testing::ElementsAreArray;

struct ExportedAdapter {
    std::string path;
    std::optional<bool> powered;  // none: the property is missing
};

// Builds the nested map from object path to interface to properties, with one device among the
// adapters that must not turn up in the result.
ManagedObjects objects_of(const std::vector<ExportedAdapter>& adapters) {
    ManagedObjects objects;
    for (const auto& adapter : adapters) {
        PropertyMap properties;
        // A missing value leaves the key out altogether, which is not the same as storing false.
        if (adapter.powered) properties["Powered"] = sdbus::Variant(*adapter.powered);
        objects[sdbus::ObjectPath(adapter.path)][adapter_interface] = std::move(properties);
    }
    // A device is no adapter.
    objects[sdbus::ObjectPath("/org/bluez/hci0/dev_0A_1B_2C_3D_4E_5F")][device_interface] = {};
    return objects;
}

// Power counts before the number: hci12 is on and so precedes hci0 and hci1. Numbers are compared
// by value, so hci010 is ten and follows hci9, although text order would put it first. The matcher
// checks length as well as order.
TEST(AdapterPaths, PoweredFirstThenByNumber) {
    const struct {
        std::vector<ExportedAdapter> exported;
        std::vector<std::string> order;
    } cases[] = {
        {{{"/org/bluez/hci10", true}, {"/org/bluez/hci2", true}}, {"/org/bluez/hci2", "/org/bluez/hci10"}},
        {{{"/org/bluez/hci0", false}, {"/org/bluez/hci1", true}}, {"/org/bluez/hci1", "/org/bluez/hci0"}},
        {{{"/org/bluez/hci1", std::nullopt}, {"/org/bluez/hci0", false}, {"/org/bluez/hci12", true}},
         {"/org/bluez/hci12", "/org/bluez/hci0", "/org/bluez/hci1"}},
        {{{"/org/bluez/hci010", true}, {"/org/bluez/hci9", true}}, {"/org/bluez/hci9", "/org/bluez/hci010"}},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(adapter_paths(objects_of(c.exported)), ElementsAreArray(c.order));
    }
}

}  // namespace
}  // namespace brindmoor::adapters::bluez
