#pragma once

#include <filesystem>
#include <vector>

namespace brindmoor::app {

// The state object `paths`: the diagnostic log files, brindmoor.log.1 first;
// empty when the log folder or file was unavailable.
struct LogPaths {
    std::vector<std::filesystem::path> files;
};

}  // namespace brindmoor::app
