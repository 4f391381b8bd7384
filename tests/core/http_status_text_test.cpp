/*
 * Checks http_status_text against a table of codes with a phrase and codes that must come out as
 * unknown.
 */
#include "core/http_status_text.hpp"

#include <gtest/gtest.h>

namespace brindmoor::core {
namespace {

// The number is printed even for a code without a phrase, as 0 and 599 show; 418 counts as unknown
// here.
TEST(HttpStatusText, CodeAndStandardPhraseOrUnknown) {
    const std::pair<std::uint16_t, const char*> cases[] = {
        {200, "200 OK"},
        {203, "203 Non-Authoritative Information"},
        {404, "404 Not Found"},
        {409, "409 Conflict"},
        {429, "429 Too Many Requests"},
        {500, "500 Internal Server Error"},
        {503, "503 Service Unavailable"},
        {306, "306 <unknown status code>"},
        {418, "418 <unknown status code>"},
        {599, "599 <unknown status code>"},
        {0, "0 <unknown status code>"},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(http_status_text(code), text);
    }
}

}  // namespace
}  // namespace brindmoor::core
