/*
 * Checks how a content type is chosen from a file's first bytes and its name. Content that is
 * recognised wins over the extension, and a name that says nothing gives text/html.
 */
#include "adapters/web_server/content_type.hpp"

#include <gtest/gtest.h>

namespace brindmoor::adapters {
namespace {

struct TypeCase {
    const char* name;
    std::string_view body;
    const char* type;
};

class ContentTypeTest : public testing::TestWithParam<TypeCase> {};

TEST_P(ContentTypeTest, SignatureFirstThenExtension) {
    EXPECT_EQ(content_type_for(GetParam().name, GetParam().body), GetParam().type)
        << GetParam().name << " / " << GetParam().body;
}

// Leading whitespace and letter case do not hide an HTML tag, but the tag name must end: <p>
// counts, while <pre>, <bx and an unfinished <p leave x.js a script. The .svg extension is the
// exception that beats an HTML doctype. Extensions are case-sensitive, so Style.CSS is treated
// like an unknown one and becomes text/html.
INSTANTIATE_TEST_SUITE_P(
    Files, ContentTypeTest,
    testing::Values(
        TypeCase{"index.html", "<!DOCTYPE html><html>", "text/html"},
        TypeCase{"assets/missing.css", "  \n<!DOCTYPE html>", "text/html"},
        TypeCase{"x.js", "<p>hi</p>", "text/html"}, TypeCase{"x.js", "<Body class=a>", "text/html"},
        TypeCase{"x.js", "<!-- c -->", "text/html"}, TypeCase{"x.js", "<pre>", "text/javascript"},
        TypeCase{"x.js", "<bx", "text/javascript"}, TypeCase{"x.js", "<p", "text/javascript"},
        TypeCase{"x.svg", "<!DOCTYPE html>", "image/svg+xml"},
        TypeCase{"x.bin", "\x89PNG\r\n\x1a\nrest", "image/png"},
        TypeCase{"x.txt", "%PDF-1.7", "application/pdf"},
        TypeCase{"app.js", "console.log(1)", "text/javascript"},
        TypeCase{"app.mjs", "export {}", "text/javascript"}, TypeCase{"style.css", "body{}", "text/css"},
        TypeCase{"style.less", "a{}", "text/css"}, TypeCase{"data.csv", "a,b", "text/csv"},
        TypeCase{"favicon.ico", "xx", "image/vnd.microsoft.icon"},
        TypeCase{"d.json", "{}", "application/json"}, TypeCase{"d.jsonld", "{}", "application/ld+json"},
        TypeCase{"v.mp4", "xx", "video/mp4"}, TypeCase{"b.bin", "xx", "application/octet-stream"},
        TypeCase{"d.rtf", "xx", "application/rtf"}, TypeCase{"n.txt", "plain", "text/plain"},
        TypeCase{"Style.CSS", "body{}", "text/html"}, TypeCase{"noextension", "xx", "text/html"},
        TypeCase{"x.unknown", "xx", "text/html"}));

}  // namespace
}  // namespace brindmoor::adapters
