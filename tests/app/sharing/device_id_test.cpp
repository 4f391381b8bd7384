/*
 * Checks that device_id turns the first usable machine id file into a fixed hash, and gives none
 * when no file holds an id. The fixture starts with an empty folder, so a file is missing until a
 * test writes it.
 */
#include "app/sharing/device_id.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

namespace brindmoor::app {
namespace {

// The id for kMachineId under the bundle id com.brindmoor.tones.
constexpr const char* kExpected = "7cb7ba92a0e8c76cda973572293d84e811d721d2a0d2339f91b13d720b177d02";
constexpr const char* kMachineId = "0123456789abcdef0123456789abcdef";

// Two machine id files in a scratch folder, as /etc and /var/lib/dbus hold them.
class DeviceIdTest : public ::testing::Test {
  protected:
    // The process id keeps parallel runs apart. files is built from folder, so folder must stay
    // declared first.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("brindmoor-machine-id-" + std::to_string(::getpid()));
    std::array<std::filesystem::path, 2> files{folder / "etc-machine-id", folder / "dbus-machine-id"};

    DeviceIdTest() { std::filesystem::create_directories(folder); }
    ~DeviceIdTest() override { std::filesystem::remove_all(folder); }
    void write(std::size_t file, std::string_view text) {
        // The temporary stream closes at the end of the statement, so id() reads the full text. An
        // earlier text is replaced.
        std::ofstream(files[file], std::ios::binary) << text;
    }
    std::optional<std::string> id() { return device_id("com.brindmoor.tones", files); }
};

TEST_F(DeviceIdTest, IsTheKeyedHashOfTheMachineIdWithoutItsLineEnd) {
    for (const std::string& text : {std::string(kMachineId), std::string(kMachineId) + "\n"}) {
        write(0, text);
        EXPECT_EQ(id(), kExpected);
    }
}

TEST_F(DeviceIdTest, TheSecondFileStandsInForAMissingOrEmptyFirst) {
    write(1, std::string(kMachineId) + "\n");
    EXPECT_EQ(id(), kExpected) << "first file missing";
    // A lone line end counts as no id, so the search moves on to the second file.
    write(0, "\n");
    EXPECT_EQ(id(), kExpected) << "first file empty";
    write(0, "fedcba9876543210fedcba9876543210");
    EXPECT_NE(id(), kExpected) << "the first file wins when it has an id";
}

TEST_F(DeviceIdTest, NoneWithoutAMachineId) {
    EXPECT_EQ(id(), std::nullopt);
    write(0, "");
    write(1, "\n");
    EXPECT_EQ(id(), std::nullopt);
}

TEST(SystemMachineIdFiles, AreSystemdsThenDbuss) {
    const auto files = system_machine_id_files();
    ASSERT_EQ(files.size(), 2u);
    // The order matters because device_id takes the first file that has an id.
    EXPECT_EQ(files[0], "/etc/machine-id");
    EXPECT_EQ(files[1], "/var/lib/dbus/machine-id");
}

}  // namespace
}  // namespace brindmoor::app
