#pragma once

// Scripts run in the program's page from the main thread, each awaited by running
// the main loop until it answers or its deadline passes.

#include <webkit/webkit.h>

#include <chrono>
#include <functional>
#include <string>

namespace brindmoor::app::testing {

inline constexpr auto kPageDeadline = std::chrono::seconds(20);

class PageScripts {
  public:
    explicit PageScripts(WebKitWebView* view) : view_(view) {}

    // Runs `body` as the body of an async function; answers the JSON of its value,
    // or a text starting "failed: " when it threw or did not answer in time.
    std::string run(const std::string& body, std::chrono::milliseconds limit = kPageDeadline);

    // Runs the main loop until `done` holds; false when the limit passed first.
    static bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = kPageDeadline);

  private:
    WebKitWebView* view_;
};

// A script that records every event the page hears from now on in
// window.__heard as {name, payload}, still handing each to the page.
extern const char* const kRecordEvents;

// A script answering [ok, value or error] of a command called through the bridge.
std::string call(const std::string& command, const std::string& args_js = "{}");

// A script answering pick(payload) of the first heard event named `name` whose
// payload passes `test`, waiting for it (both JS functions of the payload).
std::string heard(const std::string& name, const std::string& test = "() => true",
                  const std::string& pick = "(payload) => payload");

}  // namespace brindmoor::app::testing
