/*
 * Turns log files into the text of a diagnostics upload in independent steps: gathering, cutting
 * to the cap, hiding the home folder and naming the machine. Each step works on what its caller
 * passes in, and the caller decides their order. Replacing the home folder cannot lengthen the
 * text, so it cannot push a cut text back over the cap.
 */
#include "app/sharing/upload_log_text.hpp"

#include <sys/utsname.h>

#include <fstream>
#include <iterator>

#include "core/utf8_text.hpp"

namespace brindmoor::app {
namespace {

bool is_continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Whether a byte right after the home folder's path continues its last name
// (/home/al within /home/alice), so the path is another folder.
bool continues_name(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= 'a' && byte <= 'z') || c == '.' || c == '_' || c == '-';
}

}  // namespace

std::string collect_log_text(const std::vector<std::filesystem::path>& files,
                             const std::function<std::string()>& snapshot) {
    std::string text;
    for (const auto& file : files) {
        // The log may hold the file open for writing; reading alongside it is fine.
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) continue;
        text += core::sanitize_utf8(bytes);
    }
    // Also reached when the files open but are all empty, not only when none can be read.
    if (text.empty()) text = snapshot();
    return text;
}

std::string_view kept_upload_text(std::string_view text) {
    if (text.size() <= kUploadCap) return text;
    const std::size_t start = text.size() - kUploadCap;
    const std::size_t newline = text.find('\n', start);
    // A text 10 bytes over the cap has start 10; a line feed at 14 gives cut 15. Without one the
    // cut may land inside a character, so the loop below moves past its remaining bytes.
    std::size_t cut = newline == std::string_view::npos ? start : newline + 1;
    while (cut < text.size() && is_continuation_byte(text[cut])) ++cut;
    return text.substr(cut);
}

std::string without_home_folder(std::string text, std::string_view home) {
    while (home.size() > 1 && home.ends_with('/')) home.remove_suffix(1);
    // A home of "/" would otherwise match every separator in the text.
    if (home.size() < 2 || !home.starts_with('/')) return text;
    std::size_t found = text.find(home);
    if (found == std::string::npos) return text;
    std::string rewritten;
    rewritten.reserve(text.size());
    std::size_t copied = 0;
    while (found != std::string::npos) {
        const std::size_t end = found + home.size();
        if (end < text.size() && continues_name(text[end])) {
            // Only the search moves on; copied stays, so the skipped match goes out unchanged with
            // the next append.
            found = text.find(home, found + 1);
            continue;
        }
        rewritten.append(text, copied, found - copied);
        rewritten.push_back('~');
        copied = end;
        found = text.find(home, end);
    }
    rewritten.append(text, copied);
    return rewritten;
}

std::string upload_heading(std::string_view machine) {
    return "Brindmoor diagnostics (linux " + std::string(machine) + ")\n";
}

const std::string& upload_heading() {
    // uname is asked once, on the first call.
    static const std::string heading = [] {
        utsname names{};
        return upload_heading(::uname(&names) == 0 ? names.machine : "unknown");
    }();
    return heading;
}

}  // namespace brindmoor::app
