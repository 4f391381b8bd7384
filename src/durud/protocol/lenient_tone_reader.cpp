/*
 * Reads tones from JSON text under kLenientToneRules, with read_tone_text doing the parsing for
 * every entry point. The reader-based functions leave whatever follows the tone to their caller,
 * while read_library_payload_text runs its own reader over a whole text and also checks that
 * nothing is left. read_tonevault_payload builds on that, reduces any error to an empty result and
 * then fills the blank meta fields from the cloud tone.
 */
#include "durud/protocol/lenient_tone_reader.hpp"

#include <string>

#include "durud/codec/text_trim.hpp"
#include "durud/codec/tone_text_reader.hpp"

namespace brindmoor::durud {
namespace {

constexpr std::string_view kDefaultIcon = "icon.png";
constexpr std::string_view kUnknownVersion = "0";

// Values that are kept are stored trimmed, and a field of white space alone counts as blank.
void complete_meta(Meta& meta, const CloudToneFields& cloud) {
    const std::string_view name = trim_unicode_whitespace(meta.name);
    // The trimmed view can point into meta.name itself, so a separate string is built before the
    // assignment replaces its source.
    meta.name = std::string(name.empty() ? cloud.name : name);

    const std::string_view icon = trim_unicode_whitespace(meta.icon);
    meta.icon = std::string(icon.empty() ? kDefaultIcon : icon);

    const std::string_view description = trim_unicode_whitespace(meta.description);
    if (!description.empty()) {
        meta.description = std::string(description);
    } else {
        meta.description = std::string(cloud.description.value_or(""));
    }

    const std::string_view version = trim_unicode_whitespace(meta.version);
    // A version of "0" counts as blank: with a cloud version of 2 and 5 it becomes "2.5", and
    // without one it stays "0".
    if (!version.empty() && version != kUnknownVersion) {
        meta.version = std::string(version);
    } else if (cloud.version) {
        meta.version = std::to_string(cloud.version->major) + "." + std::to_string(cloud.version->minor);
    } else {
        meta.version = std::string(kUnknownVersion);
    }
}

}  // namespace

std::expected<DurudTonePayload, json::Error> read_library_payload(json::TextReader& reader) {
    return read_tone_text(reader, kLenientToneRules);
}

std::expected<DurudTonePayload, json::Error> read_library_payload_adapters(json::TextReader& reader) {
    return read_library_payload(reader);
}

std::expected<DurudTonePayload, json::Error> read_library_payload_adapters(json::TextReader& reader,
                                                                           ToneReadScratch& scratch) {
    return read_tone_text(reader, kLenientToneRules, scratch);
}

std::expected<DurudTonePayload, json::Error> read_library_payload_text(std::string_view text) {
    json::TextReader reader(text);
    auto tone = read_library_payload(reader);
    if (!tone) {
        return tone;
    }
    // A complete tone is still refused when other text follows it.
    if (auto finished = reader.finish(); !finished) {
        return std::unexpected(finished.error());
    }
    return tone;
}

std::optional<DurudTonePayload> read_tonevault_payload(std::string_view text, const CloudToneFields& cloud) {
    auto tone = read_library_payload_text(text);
    if (!tone) {
        return std::nullopt;
    }
    complete_meta(tone->meta, cloud);
    return std::move(*tone);
}

}  // namespace brindmoor::durud
