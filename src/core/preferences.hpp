#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brindmoor::core {

// A map of text keys to text values that survives restarts (preferences.json).
// Safe to call from any thread; calls are served one at a time.
class Preferences {
public:
    virtual ~Preferences() = default;

    // A copy of the value, or none when the key is absent.
    virtual std::optional<std::string> get(std::string_view key) const = 0;

    // Adds or replaces the entry and saves the whole map.
    virtual void set(std::string_view key, std::string_view value) = 0;

    // Removes the entry if present and saves the whole map in either case.
    virtual void remove(std::string_view key) = 0;
};

}  // namespace brindmoor::core
