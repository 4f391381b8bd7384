// Decided without reading the file as a document. A file whose bytes equal the
// content's text is in this writer's layout, where only the "exportedAt" value is the
// file's own and the version is 1; such a text reads back as a document unless one of
// its time texts does not or one of its texts is not UTF-8. So the file's "exportedAt"
// is taken from where the layout puts it, the content's text is written with it and
// compared with the file while both are read a piece at a time, up to the first
// difference, and only a text that matches whole has its times and its UTF-8 checked.
#include "library/current_backup.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "json/text_reader.hpp"
#include "library/transfer_time.hpp"
#include "library/utf8_text.hpp"

namespace brindmoor::library {
namespace {

// In the layout a line break and two spaces come before each of the document's own keys
// and never inside a text, where a line break is escaped; "exportedAt" is the second,
// "tones" the third.
constexpr std::string_view exported_at_key = "\n  \"exportedAt\": ";
constexpr std::string_view tones_key = ",\n  \"tones\": ";

// The text of a JSON string that fills `value` whole; none for anything else.
std::optional<std::string> whole_text(std::string_view value) {
    json::TextReader reader(value);
    auto text = reader.read_string();
    if (!text || !reader.finish()) return std::nullopt;
    return std::move(*text);
}

// The file's "exportedAt" as the reader would read it, if the file is laid out as
// written: the value between the "exportedAt" and "tones" keys, near the start of the
// file, which is read no further than that.
std::optional<std::string> stored_exported_at(BackupStore& store, const std::filesystem::path& path) {
    std::string head;
    std::size_t searched = 0;  // where the next search for a key starts
    std::optional<std::size_t> value_start;
    std::optional<std::string> exported_at;
    store.files().read_regular_file(path, BackupStore::max_backup_bytes, [&](std::string_view piece) {
        head.append(piece);
        // Where a key that does not start before a byte still to come would start.
        const auto next_search = [&](std::string_view key) {
            return std::max(searched, head.size() - std::min(head.size(), key.size() - 1));
        };
        if (!value_start) {
            const std::size_t key = head.find(exported_at_key, searched);
            if (key == std::string::npos) {
                searched = next_search(exported_at_key);
                return true;
            }
            value_start = key + exported_at_key.size();
            searched = *value_start;
        }
        const std::size_t end = head.find(tones_key, searched);
        if (end == std::string::npos) {
            searched = next_search(tones_key);
            return true;
        }
        exported_at = whole_text(std::string_view(head).substr(*value_start, end - *value_start));
        return false;
    });
    return exported_at;
}

}  // namespace

bool is_current_backup(BackupStore& store, const std::filesystem::path& path, const BackupContent& content) {
    const auto exported_at = stored_exported_at(store, path);
    if (!exported_at || !parse_transfer_time(*exported_at)) return false;
    std::string text;
    BackupContent::Text parts(content, *exported_at, text);
    bool same = true;
    bool valid_utf8 = is_valid_utf8(text);
    std::size_t compared = 0;  // bytes of `text` found in the file
    const bool read_whole =
        store.files().read_regular_file(path, BackupStore::max_backup_bytes, [&](std::string_view piece) {
            while (!piece.empty()) {
                if (compared == text.size()) {
                    text.clear();
                    compared = 0;
                    same = parts.next();  // the file goes on past the text otherwise
                    if (!same) return false;
                    valid_utf8 = valid_utf8 && is_valid_utf8(text);
                }
                const std::size_t length = std::min(piece.size(), text.size() - compared);
                same = piece.substr(0, length) == std::string_view(text).substr(compared, length);
                if (!same) return false;
                compared += length;
                piece.remove_prefix(length);
            }
            return true;
        });
    const bool text_ends_with_file = compared == text.size() && !parts.next();
    return read_whole && same && text_ends_with_file && valid_utf8 && content.times_read_back();
}

}  // namespace brindmoor::library
