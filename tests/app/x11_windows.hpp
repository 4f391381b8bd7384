#pragma once

// Top-level windows of the test's X display, as a person would see them.

#include <chrono>
#include <optional>
#include <string>

namespace brindmoor::app::testing {

struct ShownWindow {
    std::string title;
    int width = 0;  // inner size: the X window less the client-side frame
    int height = 0;
    unsigned long id = 0;  // the X window
};

// Waits until a window with the title is mapped; nothing when the guard time
// runs out first.
std::optional<ShownWindow> wait_for_window(const std::string& title,
                                           std::chrono::seconds guard = std::chrono::seconds(60));

// Asks the window to close, as its close button or the window manager does.
void close_window(const ShownWindow& window);

}  // namespace brindmoor::app::testing
