#include "app/sharing/device_id.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace brindmoor::app {
namespace {

class DeviceIdTest : public ::testing::Test {
  protected:
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("brindmoor-machine-id-" + std::to_string(::getpid()));
    void TearDown() override { std::filesystem::remove(file); }
    void write(std::string_view text) { std::ofstream(file, std::ios::binary) << text; }
};

TEST_F(DeviceIdTest, IsTheKeyedHashOfTheMachineIdWithoutItsLineEnd) {
    constexpr const char* kExpected = "7cb7ba92a0e8c76cda973572293d84e811d721d2a0d2339f91b13d720b177d02";
    for (const char* text : {"0123456789abcdef0123456789abcdef", "0123456789abcdef0123456789abcdef\n"}) {
        write(text);
        EXPECT_EQ(device_id("com.brindmoor.tones", file), kExpected);
    }
}

TEST_F(DeviceIdTest, NoneWithoutAMachineId) {
    EXPECT_EQ(device_id("com.brindmoor.tones", file), std::nullopt);
    write("");
    EXPECT_EQ(device_id("com.brindmoor.tones", file), std::nullopt);
    write("\n");
    EXPECT_EQ(device_id("com.brindmoor.tones", file), std::nullopt);
}

}  // namespace
}  // namespace brindmoor::app
