#pragma once

// The program in this process as main builds it, with the real set-up, under a
// virtual display: its data and log folders in a fresh folder, Bluetooth from the
// fake BlueZ on a private system bus with one adapter and a simulated amp.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "app/whole_program/page_scripts.hpp"
#include "shell/desktop_app.hpp"
#include "support/fake_bluez/amp_on_fake_bluez.hpp"
#include "support/fake_bluez/fake_bluez.hpp"

namespace brindmoor::app::testing {

inline constexpr const char* kAmpAddress = "0A:1B:2C:3D:4E:5F";

// What the exit path left behind when it returned.
struct ProgramExit {
    // From the end of the main loop until the wait for the amp returned.
    std::chrono::milliseconds took;
    // The Disconnect calls the fake BlueZ had taken on the amp by then.
    std::size_t disconnect_calls;
    // Whether the amp's link was still up then.
    bool link_up;
    // Whether a new start could serve the front end as the loop ended, while this
    // program still waited for the amp.
    bool port_free;
    int status;
};

// How a case ends the program once its drive is done.
using Ending = std::function<void(shell::DesktopApp&)>;

// As closing the window does.
void request_exit(shell::DesktopApp& app);

class ProgramFixture : public ::testing::Test {
  protected:
    ProgramFixture();
    ~ProgramFixture() override;

    // Runs the program; once its page has loaded and Bluetooth is up, `drive` runs
    // on the main loop. Then `end` ends the program, and this returns once the
    // program has stopped as main stops it.
    ProgramExit run_program(const std::function<void(PageScripts&)>& drive, const Ending& end = request_exit);

    std::filesystem::path folder;
    brindmoor::testing::FakeBluez bluez;  // before anything that opens the system bus
    std::string device;
    brindmoor::testing::AmpOnFakeBluez amp;
};

}  // namespace brindmoor::app::testing
