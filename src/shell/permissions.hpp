#pragma once

// The gate every call from the page passes before anything is dispatched: the
// calling window, the page's origin and the command must all be granted.

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/url_origin.hpp"

namespace brindmoor::shell {

// The only window the page's commands are granted to.
inline constexpr std::string_view kMainWindowLabel = "main";

// The origin of the embedded front end served by the program itself.
inline constexpr std::string_view kFrontEndOrigin = "http://localhost:14701";

// The application commands the page may call: every command of the command
// layer and nothing else.
std::span<const std::string_view> application_commands();

// The shell's own commands that the page may call (window buttons, drag and
// resize, links the program was started with, the URL opener, exit and restart).
std::span<const std::string_view> granted_shell_commands();

// The origins the page may be served from: the front-end server, and in a
// debug build also the front-end development server.
std::vector<UrlOrigin> front_end_origins(bool debug_build);

struct CallOrigin {
    std::string_view command;
    std::string_view window_label;
    std::string_view page_url;
};

class PermissionGate {
  public:
    PermissionGate(std::vector<std::string> commands, std::vector<std::string> window_labels,
                   std::vector<UrlOrigin> origins);

    // Admits the call or answers the refusal text the page receives.
    std::expected<void, std::string> check(const CallOrigin& call) const;

    // Whether a page at this URL in this window may hear the core's events.
    bool page_admitted(std::string_view window_label, std::string_view page_url) const;

    // Whether the URL is on one of the front end's origins, in any window.
    bool origin_admitted(std::string_view url) const;

  private:
    std::vector<std::string> commands_;  // sorted
    std::vector<std::string> window_labels_;
    std::vector<UrlOrigin> origins_;
};

// The front end's gate: the granted commands, the window "main" and the
// front-end origins of this kind of build.
PermissionGate front_end_gate(bool debug_build);

// The page's refusal text for a call that is not granted.
std::string refusal_text(std::string_view command);

}  // namespace brindmoor::shell
