#pragma once

#include <optional>
#include <string>

namespace brindmoor::library {

// One backup file as the page lists it.
struct BackupInfo {
    std::string path;            // the file's full path
    std::string name;            // the file name without ".json"
    std::optional<double> date;  // seconds since 1970, read from the name

    friend bool operator==(const BackupInfo&, const BackupInfo&) = default;
};

}  // namespace brindmoor::library
