/*
 * Launches the system's default handler for a URL once check_openable admits it, and reports
 * failure as text.
 */
#include "shell/url_opener.hpp"

#include <gio/gio.h>

#include "shell/opener_scope.hpp"

namespace brindmoor::shell {

std::expected<void, std::string> open_with_system(const std::string& url) {
    if (auto allowed = check_openable(url); !allowed) return allowed;
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
        // The message is copied before the error that owns it is freed.
        std::string text =
            "Could not open " + url + ": " + (error != nullptr ? error->message : "unknown error");
        g_clear_error(&error);
        return std::unexpected(std::move(text));
    }
    return {};
}

}  // namespace brindmoor::shell
