/*
 * Copies the library's tones and categories and writes them out as the backup document. take
 * collects them under the library lock, the constructor then sorts them by id and indexes the
 * category names, and Text emits the document piece by piece through repeated next calls.
 * times_read_back checks the same time texts that write_tone would write.
 */
#include "library/backup_content.hpp"

#include <optional>

#include "library/orderings.hpp"
#include "library/text_case.hpp"
#include "library/transfer_time.hpp"

namespace brindmoor::library {
namespace {

// A trimmed text; none when nothing is left.
std::optional<std::string_view> trimmed_or_none(std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

// The tone's cloud id as the backup carries it; none when it has none or it is blank.
std::optional<std::string_view> cloud_id_of(const UserTone& tone) {
    if (!tone.cloud_id) return std::nullopt;
    return trimmed_or_none(*tone.cloud_id);
}

// The cloud time goes with a cloud id only.
std::optional<TransferTimeText> cloud_time_of(const UserTone& tone) {
    // Asks cloud_id_of and not the raw field, so a tone whose cloud id is blank loses its cloud
    // time too.
    if (!cloud_id_of(tone) || !tone.cloud_updated_at) return std::nullopt;
    return TransferTimeText(*tone.cloud_updated_at);
}

}  // namespace

LibraryResult<BackupContent> BackupContent::take(LibraryController& controller) {
    double now = 0.0;
    std::vector<ToneList::Shared> tones;
    std::vector<ToneCategory> categories;
    // The lock is held just for reading the clock and copying, so time and content belong to the
    // same state of the library. Sorting happens after it is released.
    const auto copied = controller.with_lock([&](LockedLibrary& library) -> LibraryResult<void> {
        now = library.now();
        tones = library.state().tones.shared();
        categories = library.state().categories;
        return {};
    });
    if (!copied) return std::unexpected(copied.error());
    return BackupContent(now, std::move(tones), std::move(categories));
}

BackupContent::BackupContent(double exported_at, std::vector<ToneList::Shared> tones,
                             std::vector<ToneCategory> categories)
    : exported_at_(exported_at), held_(std::move(tones)) {
    tones_.reserve(held_.size());
    // These plain pointers refer to the tones that held_ keeps, so held_ must live as long as
    // tones_ and stay unchanged.
    for (const ToneList::Shared& tone : held_) tones_.push_back(tone.get());
    sort_refs_by_text_key(tones_, [](const UserTone& tone) -> const std::string& { return tone.id; });
    std::vector<const ToneCategory*> by_id;
    for (const ToneCategory& category : categories) {
        by_id.push_back(&category);
        // try_emplace leaves an existing entry alone, so when an id occurs twice the name of the
        // first category in library order wins. This has to happen in the unsorted loop.
        category_names_.try_emplace(category.id, category.name);
    }
    sort_refs_by_text_key(by_id,
                          [](const ToneCategory& category) -> const std::string& { return category.id; });
    categories_.reserve(by_id.size());
    for (const ToneCategory* category : by_id) {
        categories_.push_back(
            TransferCategory{category->id, category->name, category->icon_name, category->color_key});
    }
}

// Keeps a reference to the content, which must outlive this object, as must the buffer.
BackupContent::Text::Text(const BackupContent& content, std::string_view exported_at, std::string& out)
    : content_(content), writer_(out, content.categories_, exported_at) {}

// True means that something was appended, so the closing part also answers true. With two tones,
// the first two calls write them, the third finishes the document and the fourth answers false.
bool BackupContent::Text::next() {
    if (next_tone_ < content_.tones_.size()) {
        content_.write_tone(writer_, *content_.tones_[next_tone_++]);
        return true;
    }
    if (finished_) return false;
    writer_.finish(TransferDocument::current_version);
    finished_ = true;
    return true;
}

void BackupContent::write_tone(TransferTextWriter& writer, const UserTone& tone) const {
    // The time texts are named locals because the views passed to the writer below refer to them
    // until the call returns.
    const TransferTimeText created_at(tone.created_at);
    const TransferTimeText updated_at(tone.updated_at);
    const std::optional<TransferTimeText> cloud_updated_at = cloud_time_of(tone);
    std::optional<std::string_view> category_name;
    // A category id that matches no category leaves the name unset, and the tone is still written.
    if (tone.category_id) {
        if (const auto found = category_names_.find(*tone.category_id); found != category_names_.end()) {
            category_name = found->second;
        }
    }
    writer.tone(TransferToneText{
        .id = tone.id,
        .name = tone.name,
        .amp_dsp_id = tone.amp_dsp_id,
        .is_favorited = tone.is_favorited,
        .created_at = created_at.view(),
        .updated_at = updated_at.view(),
        .category_name = category_name,
        .payload = &tone.payload,
        .cloud_id = cloud_id_of(tone),
        .cloud_updated_at = cloud_updated_at ? std::optional(cloud_updated_at->view()) : std::nullopt,
        .source_meta_id = trimmed_or_none(tone.source_meta_id)});
}

bool BackupContent::times_read_back() const {
    for (const UserTone* tone : tones_) {
        if (!TransferTimeText(tone->created_at).reads_back() ||
            !TransferTimeText(tone->updated_at).reads_back()) {
            return false;
        }
        // cloud_time_of is empty when no cloud time would be written, so such a time cannot fail
        // the check.
        if (const auto cloud_updated_at = cloud_time_of(*tone);
            cloud_updated_at && !cloud_updated_at->reads_back()) {
            return false;
        }
    }
    return true;
}

}  // namespace brindmoor::library
