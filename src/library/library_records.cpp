/*
 * Writes library records as JSON for the page. Each public function sets up a writer on the
 * caller's string and hands over to one internal function per record type, so a tone has the same
 * form alone, in a list or inside a status. The status has two ways to write its tones, directly
 * or through a cache; the rest of it is written the same way in both.
 */
#include "library/library_records.hpp"

#include "durud/codec/tone_json_writer.hpp"
#include "json/writer.hpp"
#include "library/record_fields.hpp"

namespace brindmoor::library {
namespace {

// Key order is the order of these calls, so moving a line changes the text the page gets. The
// optional writers handle values that may be absent, which keeps their keys in place.
void write_user_tone(json::Writer& writer, const UserTone& tone) {
    writer.begin_object();
    write_text(writer, "id", tone.id);
    write_text(writer, "name", tone.name);
    write_time(writer, "createdAt", tone.created_at);
    write_time(writer, "updatedAt", tone.updated_at);
    // The payload writer supplies only the value, so its key has to be written just before it.
    writer.key("payload");
    durud::write_tone_payload(writer, tone.payload);
    write_text(writer, "ampCategory", tone.amp_category);
    write_text(writer, "ampDspId", tone.amp_dsp_id);
    write_flag(writer, "isFavorited", tone.is_favorited);
    write_text(writer, "sourceMetaId", tone.source_meta_id);
    write_optional_text(writer, "cloudId", tone.cloud_id);
    write_optional_time(writer, "cloudUpdatedAt", tone.cloud_updated_at);
    write_optional_time(writer, "lastToneharborActionAt", tone.last_toneharbor_action_at);
    write_optional_text(writer, "cloudError", tone.cloud_error);
    write_optional_text(writer, "categoryId", tone.category_id);
    writer.end_object();
}

// A template so that one body serves both the status's ToneList and the span given to
// serialize_user_tones. An empty list gives an empty array.
template <class Tones>
void write_user_tones(json::Writer& writer, const Tones& tones) {
    writer.begin_array();
    for (const UserTone& tone : tones) write_user_tone(writer, tone);
    writer.end_array();
}

void write_tone_category(json::Writer& writer, const ToneCategory& category) {
    writer.begin_object();
    write_text(writer, "id", category.id);
    write_text(writer, "name", category.name);
    write_text(writer, "iconName", category.icon_name);
    write_text(writer, "colorKey", category.color_key);
    write_time(writer, "createdAt", category.created_at);
    writer.end_object();
}

void write_recent_tone(json::Writer& writer, const RecentTone& tone) {
    writer.begin_object();
    write_text(writer, "name", tone.name);
    writer.key("payload");
    durud::write_tone_payload(writer, tone.payload);
    write_optional_text(writer, "cloudToneId", tone.cloud_tone_id);
    write_optional_text(writer, "userToneId", tone.user_tone_id);
    writer.end_object();
}

// The status; with a cache, unchanged tones come from it.
void write_status(const LibraryStatus& status, std::string& out, ToneTextCache* cache) {
    json::Writer writer(out);
    writer.begin_object();
    writer.key("tones");
    if (cache) {
        writer.begin_array();
        // Goes over the shared tones rather than plain references, since the cache is handed the
        // shared tone itself. It also gets write_user_tone, the same function the uncached branch
        // uses, so both branches write a tone in one format.
        for (const auto& tone : status.tones.shared()) {
            write_through_cache(*cache, writer, out, tone, write_user_tone);
        }
        writer.end_array();
        // Called once per status, after the last tone has gone through the cache; calling it
        // inside the loop would end the text too early.
        cache->finish_text();
    } else {
        write_user_tones(writer, status.tones);
    }
    writer.key("categories");
    writer.begin_array();
    for (const ToneCategory& category : status.categories) write_tone_category(writer, category);
    writer.end_array();
    writer.key("recents");
    writer.begin_array();
    for (const RecentTone& tone : status.recents) write_recent_tone(writer, tone);
    writer.end_array();
    // Written as the sort's text, not its enum number, so reordering the enum does not change what
    // the page reads.
    write_text(writer, "sort", library_sort_text(status.sort));
    write_optional_text(writer, "lastError", status.last_error);
    write_optional_text(writer, "notice", status.notice);
    writer.end_object();
}

}  // namespace

void library_status_json(const LibraryStatus& status, std::string& out) {
    write_status(status, out, nullptr);
}

void library_status_json(const LibraryStatus& status, std::string& out, ToneTextCache& cache) {
    write_status(status, out, &cache);
}

void serialize_user_tone(const UserTone& tone, std::string& out) {
    json::Writer writer(out);
    write_user_tone(writer, tone);
}

void serialize_user_tones(std::span<const UserTone> tones, std::string& out) {
    json::Writer writer(out);
    write_user_tones(writer, tones);
}

void serialize_tone_category(const ToneCategory& category, std::string& out) {
    json::Writer writer(out);
    write_tone_category(writer, category);
}

void serialize_recent_tone(const RecentTone& tone, std::string& out) {
    json::Writer writer(out);
    write_recent_tone(writer, tone);
}

void serialize_backup_info(const std::optional<BackupInfo>& info, std::string& out) {
    json::Writer writer(out);
    // No entry makes the whole value null, and the return keeps an object from following it. An
    // entry without a date is still an object, with only its date absent.
    if (!info) {
        writer.null();
        return;
    }
    writer.begin_object();
    write_text(writer, "path", info->path);
    write_text(writer, "name", info->name);
    write_optional_time(writer, "date", info->date);
    writer.end_object();
}

}  // namespace brindmoor::library
