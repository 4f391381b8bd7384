#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/id_generator.hpp"
#include "library/library_document.hpp"
#include "library/transfer_document.hpp"

namespace brindmoor::library {

// The id to use for a restored record: the candidate exactly as written when it is not
// blank and not yet given out, else a fresh one. The id is recorded as given out.
std::string restored_id(core::IdGenerator& ids, const std::optional<std::string>& candidate,
                        std::unordered_set<std::string>& used);

// The categories one restore builds, matched by trimmed, lower-cased name.
struct CategoryRestoreState {
    CategoryRestoreState(core::IdGenerator& id_generator, double restore_time)
        : ids(id_generator), restore_time(restore_time) {}

    core::IdGenerator& ids;
    double restore_time;
    std::unordered_map<std::string, std::string> ids_by_key;
    std::unordered_set<std::string> used_category_ids;
    std::vector<ToneCategory> categories;
};

// The id of the category for `name`: the first one made for its key, else a new one.
// None for a blank name.
std::optional<std::string> restore_category(CategoryRestoreState& state, std::string_view name,
                                            std::string_view icon_name, std::string_view color_key,
                                            const std::optional<std::string>& candidate_id);

// The library's new tones and categories built from a checked document, whose payloads
// move into the tones.
struct RestoredLibrary {
    ToneList tones;
    std::vector<ToneCategory> categories;
};
RestoredLibrary rebuild_library(TransferDocument document, core::IdGenerator& ids, double restore_time);

}  // namespace brindmoor::library
