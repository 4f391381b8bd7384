#include "app/sharing/upload_log_text.hpp"

#include <fstream>
#include <iterator>

#include "core/utf8_text.hpp"

namespace brindmoor::app {
namespace {

bool is_continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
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
    if (text.empty()) text = snapshot();
    return text;
}

std::string cap_upload_text(std::string text) {
    if (text.size() <= kUploadCap) return text;
    const std::size_t start = text.size() - kUploadCap;
    const std::size_t newline = text.find('\n', start);
    std::size_t cut = newline == std::string::npos ? start : newline + 1;
    while (cut < text.size() && is_continuation_byte(text[cut])) ++cut;
    std::string capped(kUploadTruncationMarker);
    capped.append(text, cut);
    return capped;
}

std::string_view upload_heading() {
    return "Brindmoor diagnostics (linux x86_64)\n";
}

}  // namespace brindmoor::app
