#include "library/text_case.hpp"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <memory>

namespace brindmoor::library {
namespace {

struct CaseMapClose {
    void operator()(UCaseMap* map) const { ucasemap_close(map); }
};

// The root locale's case map; the mapping functions take it const, so one instance
// serves every thread.
const UCaseMap* root_case_map() {
    static const std::unique_ptr<UCaseMap, CaseMapClose> map = [] {
        UErrorCode status = U_ZERO_ERROR;
        return std::unique_ptr<UCaseMap, CaseMapClose>(ucasemap_open("", 0, &status));
    }();
    return map.get();
}

bool is_white_space(UChar32 c) {
    return c >= 0 && u_isUWhiteSpace(c);
}

}  // namespace

std::string lower_case_full(std::string_view text) {
    if (text.empty()) return {};
    const auto length = static_cast<std::int32_t>(text.size());
    // Lower-casing grows a text by at most half again (İ takes two bytes more); start
    // with room for that and retry once with the exact size when it is not enough.
    std::string out(text.size() + text.size() / 2 + 4, '\0');
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t written = ucasemap_utf8ToLower(
        root_case_map(), out.data(), static_cast<std::int32_t>(out.size()), text.data(), length, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<std::size_t>(written), '\0');
        status = U_ZERO_ERROR;
        written = ucasemap_utf8ToLower(root_case_map(), out.data(), written, text.data(), length, &status);
    }
    if (U_FAILURE(status)) return std::string(text);
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::string_view trim_white_space(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (!is_white_space(c)) break;
        begin = next;
    }
    std::int32_t end = length;
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, begin, previous, c);
        if (!is_white_space(c)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

}  // namespace brindmoor::library
