#pragma once

// Service base URLs with their BRINDMOOR_*_URL overrides from the environment. An
// override that is refused leaves the built-in value and says why in the diagnostic log,
// so a mistyped or unsafe setting is not mistaken for one that took effect.

#include <string>
#include <string_view>

#include "durud/diag/diag.hpp"

namespace brindmoor::app {

// The variable's value when it is an acceptable base URL, else `built_in`.
std::string base_url_override(const char* variable, std::string_view built_in,
                              diag::DiagLog& log = diag::process_log());

// The maker's web service from BRINDMOOR_WEB_API_URL, trailing "/" removed. Read anew
// at every call.
std::string web_service_base_url(diag::DiagLog& log = diag::process_log());

}  // namespace brindmoor::app
