/*
 * Picks service base URLs from the environment or the built-in values: the core functions judge
 * the value, and used() logs a refusal and unwraps the URL to use.
 */
#include "app/base_url_overrides.hpp"

#include <cstdlib>
#include <optional>

#include "core/base_url.hpp"

namespace brindmoor::app {
namespace {

std::optional<std::string_view> environment(const char* variable) {
    const char* value = std::getenv(variable);
    // An unset variable gives nothing, while one set to empty text gives an empty view, so the
    // chooser can tell them apart.
    if (value == nullptr) return std::nullopt;
    return std::string_view(value);
}

// The value is left out of the line: it may carry credentials.
std::string used(std::string_view variable, core::BaseUrlChoice choice, diag::DiagLog& log) {
    // A refusal is only logged: the choice still carries a URL, which is returned either way.
    if (choice.refusal) {
        log.append("app",
                   std::string(variable) + " refused: " + std::string(*choice.refusal) +
                       "; using the built-in address",
                   true);
    }
    return std::move(choice.url);
}

}  // namespace

std::string base_url_override(const char* variable, std::string_view built_in, diag::DiagLog& log) {
    return used(variable, core::choose_base_url(environment(variable), built_in), log);
}

std::string web_service_base_url(diag::DiagLog& log) {
    static constexpr const char* variable = "BRINDMOOR_WEB_API_URL";
    return used(variable, core::choose_web_service_base_url(environment(variable)), log);
}

}  // namespace brindmoor::app
