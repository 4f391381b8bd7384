#pragma once

#include "core/preferences.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace brindmoor::core {

// The amp the session last connected to, so it can reconnect on its own.
struct SavedAmp {
    std::string id;    // device id, e.g. "C4:DE:E2:10:20:30"
    std::string name;  // its advertised name

    friend bool operator==(const SavedAmp&, const SavedAmp&) = default;
};

// Keeps the saved amp as two preference keys in the shared preference map.
class SavedAmpStore {
public:
    static constexpr std::string_view id_key = "DurudSavedPeripheralUUID";
    static constexpr std::string_view name_key = "DurudSavedPeripheralName";
    // The name given when only the id was saved.
    static constexpr std::string_view default_name = "Durud";

    explicit SavedAmpStore(std::shared_ptr<Preferences> preferences);

    // None when no id is saved; the name defaults to "Durud".
    std::optional<SavedAmp> load() const;
    // Writes the id, then the name (two saves, in this order).
    void save(std::string_view id, std::string_view name);
    // Removes the id, then the name (two saves, in this order).
    void clear();

private:
    std::shared_ptr<Preferences> preferences_;
};

}  // namespace brindmoor::core
