#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "durud/codec/tone.hpp"
#include "library/library_controller.hpp"

namespace brindmoor::library {

// One ToneVault preset offered to the library.
struct VaultPresetImport {
    std::string id;                          // the preset's id, as received
    std::string name;
    std::optional<std::string> category;     // the name of the preset's bank
    std::optional<std::string> preset_data;  // the tone JSON, as received
};

// One liked ToneHarbor tone offered to the library.
struct CloudFavoriteImport {
    std::optional<double> cloud_updated_at;
    std::string name;
    durud::DurudTonePayload payload;
    std::string cloud_id;
    std::string category;
    bool is_favorited = true;
};

struct VaultImportCounts {
    std::uint64_t added = 0;
    std::uint64_t not_added = 0;  // entries given minus added

    friend bool operator==(const VaultImportCounts&, const VaultImportCounts&) = default;
};

// Adds the presets the library does not hold yet (by preset id and by the payload's
// meta id); saves only when one was added.
LibraryResult<VaultImportCounts> import_vault_presets(LibraryController& controller,
                                                      std::vector<VaultPresetImport> entries);

// Adds the liked tones the library does not hold yet (by cloud id and by the payload's
// meta id, also within the batch) as favourites; saves only when one was added.
LibraryResult<std::uint64_t> import_cloud_favorites(LibraryController& controller,
                                                    std::vector<CloudFavoriteImport> entries);

// Marks the library's tones that are liked on ToneHarbor as favourites, then gives
// uncategorised ToneHarbor tones their ToneHarbor category.
LibraryResult<void> migrate_cloud_favorites(LibraryController& controller,
                                            const std::unordered_set<std::string>& liked_cloud_ids,
                                            const BackfillMap& category_names_by_cloud_id);

}  // namespace brindmoor::library
