#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "durud/codec/tone.hpp"

namespace brindmoor::library {

// One category in a backup. Absent optional values are left out of the file.
struct TransferCategory {
    std::optional<std::string> id;
    std::string name;
    std::string icon_name;
    std::string color_key;

    friend bool operator==(const TransferCategory&, const TransferCategory&) = default;
};

// The fields of one tone in a backup, over the types that hold its texts and its
// payload. Times are time texts (format_transfer_time); the category travels by name.
template <class Text, class Payload>
struct TransferToneFields {
    std::optional<Text> id;
    Text name;
    Text amp_dsp_id;
    bool is_favorited = false;
    Text created_at;
    Text updated_at;
    std::optional<Text> category_name;
    Payload payload;
    std::optional<Text> cloud_id;
    std::optional<Text> cloud_updated_at;
    std::optional<Text> source_meta_id;

    friend bool operator==(const TransferToneFields&, const TransferToneFields&) = default;
};

// One tone in a backup.
using TransferTone = TransferToneFields<std::string, durud::DurudTonePayload>;

// A backup of the library: one JSON document per file.
struct TransferDocument {
    static constexpr std::int64_t current_version = 1;

    std::int64_t version = current_version;
    std::string exported_at;
    std::vector<TransferCategory> categories;
    std::vector<TransferTone> tones;

    friend bool operator==(const TransferDocument&, const TransferDocument&) = default;
};

enum class TransferError {
    UnsupportedVersion,  // a well-formed version other than 1, whatever else the text holds
    Invalid,             // anything else
};

// The exact bytes of a backup file: keys in ascending byte order at every depth, two
// spaces of indent per depth, LF line ends, no line end after the last brace. Equal
// documents always give equal bytes, which is what the unchanged test relies on.
std::string write_transfer_document(const TransferDocument& document);

// Reads a backup file's text: the version first, then the whole document, records as
// objects or positionally as arrays, unknown keys skipped, every time text checked.
std::expected<TransferDocument, TransferError> parse_transfer_document(std::string_view text);

}  // namespace brindmoor::library
