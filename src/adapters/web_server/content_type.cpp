/*
 * Chooses a Content-Type from a body's first bytes, with the requested name as fallback. The HTML
 * check runs before the signature table, and the extension table answers last, so content_type_for
 * gives a type for any input. The functions keep no state, and the views they return point to
 * string literals, so they stay valid.
 */
#include "adapters/web_server/content_type.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace brindmoor::adapters {
namespace {

// Leading tags that mark a body as HTML: compared without regard to case and
// followed by a space or '>'.
constexpr std::array<std::string_view, 17> kHtmlTags = {
    "<!DOCTYPE HTML", "<HTML",  "<HEAD", "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT", "<TABLE", "<A",
    "<STYLE",         "<TITLE", "<B",    "<BODY",   "<BR",     "<P",  "<!--",
};

struct Signature {
    std::string_view magic;
    std::string_view type;
};

// The first match wins. Signatures with zero bytes carry an explicit length: without it the view
// would stop at the first zero, and the icon entry would be empty and match every body.
constexpr std::array<Signature, 18> kSignatures = {{
    {"\x89PNG\r\n\x1a\n", "image/png"},
    {"GIF87a", "image/gif"},
    {"GIF89a", "image/gif"},
    {"\xFF\xD8\xFF", "image/jpeg"},
    {std::string_view("\x00\x00\x01\x00", 4), "image/vnd.microsoft.icon"},
    {"BM", "image/bmp"},
    {"%PDF-", "application/pdf"},
    {"PK\x03\x04", "application/zip"},
    {"\x1F\x8B\x08", "application/gzip"},
    {"7z\xBC\xAF\x27\x1C", "application/x-7z-compressed"},
    {"wOFF", "font/woff"},
    {"wOF2", "font/woff2"},
    {std::string_view("\x00\x61\x73\x6D", 4), "application/wasm"},
    {"\x7F"
     "ELF",
     "application/x-executable"},
    {"MZ", "application/vnd.microsoft.portable-executable"},
    {"OggS", "audio/ogg"},
    {"<?xml", "text/xml"},
    {"#!", "text/x-shellscript"},
}};

// Only the text is converted to upper case, so tags must be given in upper case. The text must be
// longer than the tag because the character after it is read too: "<b>" matches "<B", while
// "<body>" does not, as 'o' follows.
bool html_tag_at(std::string_view text, std::string_view tag) {
    if (text.size() <= tag.size()) return false;
    const bool same = std::ranges::equal(text.substr(0, tag.size()), tag, [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == b;
    });
    const char next = text[tag.size()];
    return same && (next == ' ' || next == '>');
}

bool looks_like_html(std::string_view body) {
    // Leading blanks are skipped for the HTML check only; signatures must stand at the very first
    // byte.
    const auto start = body.find_first_not_of(" \t\n\r\f");
    if (start == std::string_view::npos) return false;
    body.remove_prefix(start);
    return std::ranges::any_of(kHtmlTags, [&](std::string_view tag) { return html_tag_at(body, tag); });
}

std::string_view type_for_extension(std::string_view name) {
    const auto dot = name.rfind('.');
    // "app.min.js" gives "js". A name without a dot is looked up whole, so "css" gives "text/css".
    // The comparison respects case: "app.JS" is not found and becomes "text/html".
    const std::string_view extension = dot == std::string_view::npos ? name : name.substr(dot + 1);
    constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes = {{
        {"css", "text/css"},
        {"less", "text/css"},
        {"sass", "text/css"},
        {"styl", "text/css"},
        {"csv", "text/csv"},
        {"html", "text/html"},
        {"ico", "image/vnd.microsoft.icon"},
        {"js", "text/javascript"},
        {"mjs", "text/javascript"},
        {"json", "application/json"},
        {"jsonld", "application/ld+json"},
        {"mp4", "video/mp4"},
        {"bin", "application/octet-stream"},
        {"rtf", "application/rtf"},
        {"svg", "image/svg+xml"},
        {"txt", "text/plain"},
    }};
    const auto found =
        std::ranges::find(kTypes, extension, &std::pair<std::string_view, std::string_view>::first);
    return found == kTypes.end() ? std::string_view("text/html") : found->second;
}

}  // namespace

std::string_view sniff_content_type(std::string_view body) {
    if (looks_like_html(body)) return "text/html";
    const auto found =
        std::ranges::find_if(kSignatures, [&](const Signature& s) { return body.starts_with(s.magic); });
    return found == kSignatures.end() ? std::string_view{} : found->type;
}

std::string_view content_type_for(std::string_view requested_name, std::string_view body) {
    // An SVG file may begin with "<?xml", which the signatures would report as "text/xml", so here
    // the name decides.
    if (!requested_name.ends_with(".svg")) {
        const std::string_view sniffed = sniff_content_type(body);
        if (!sniffed.empty() && sniffed != "text/plain") return sniffed;
    }
    return type_for_extension(requested_name);
}

}  // namespace brindmoor::adapters
