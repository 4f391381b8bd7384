/*
 * Runs scripts in a WebKit page and turns each asynchronous answer into a plain return value.
 * PageScripts::run starts the script, then wait_until turns the default main context until
 * on_finished has stored the result. The free functions only build script text for run to execute.
 * The recording script has to run before one built by heard, which reads the window.__heard list
 * that the recorder creates.
 */
#include "app/whole_program/page_scripts.hpp"

#include <optional>

namespace brindmoor::app::testing {
namespace {

// Shared by run and on_finished. It stays empty until the callback has come, then holds JSON or a
// "failed: " text.
struct Answer {
    std::optional<std::string> json;
};

void on_finished(GObject* view, GAsyncResult* result, gpointer data) {
    auto& answer = *static_cast<Answer*>(data);
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (value == nullptr) {
        answer.json = std::string("failed: ") + (error != nullptr ? error->message : "no value");
        g_clear_error(&error);
        return;
    }
    char* json = jsc_value_to_json(value, 0);
    // The text is copied, so the C string can be freed next. A null gives the bare word undefined,
    // which differs from the JSON text null.
    answer.json = json != nullptr ? json : "undefined";
    g_free(json);
    g_object_unref(value);
}

gboolean keep_waking(gpointer) {
    return G_SOURCE_CONTINUE;
}

}  // namespace

// Run it once per page: a second run would wrap the first recorder, and both would push each event
// to the new list.
const char* const kRecordEvents = R"JS(
  // The page's bridge sets its receiver as its module runs, which may be after the load;
  // wrapped before that, the recorder would be replaced and hear nothing.
  while (typeof window.__brindmoorEvent !== 'function') await new Promise((resolve) => setTimeout(resolve, 10));
  window.__heard = [];
  const forward = window.__brindmoorEvent;
  window.__brindmoorEvent = (name, payload) => {
    window.__heard.push({ name, payload: JSON.parse(payload) });
    forward?.(name, payload);
  };
  return true;)JS";

// The command is pasted between single quotes unescaped, and args_js as a JavaScript expression. A
// successful reply whose json is "null" comes back as [true,null].
std::string call(const std::string& command, const std::string& args_js) {
    return "const reply = await window.webkit.messageHandlers.brindmoor.postMessage({ cmd: '" + command +
           "', args: " + args_js + " }); return [reply.ok, reply.ok ? JSON.parse(reply.json) : reply.error];";
}

// The search covers events recorded before this script began. The loop has no limit of its own, so
// run's deadline ends the wait, though the script itself is not cancelled.
std::string heard(const std::string& name, const std::string& test, const std::string& pick) {
    return "const test = " + test + "; const pick = " + pick + ";" + R"JS(
      const find = () => window.__heard.find((event) => event.name === ')JS" +
           name + R"JS(' && test(event.payload));
      while (!find()) await new Promise((resolve) => setTimeout(resolve, 10));
      return pick(find().payload);)JS";
}

std::string PageScripts::run(const std::string& body, std::chrono::milliseconds limit) {
    // The answer outlives a script that misses its deadline: the callback may still come.
    auto* answer = new Answer;
    webkit_web_view_call_async_javascript_function(view_, body.c_str(), -1, nullptr, nullptr, nullptr,
                                                   nullptr, &on_finished, answer);
    if (!wait_until([answer] { return answer->json.has_value(); }, limit)) return "failed: no answer in time";
    std::string json = std::move(*answer->json);
    delete answer;
    return json;
}

bool PageScripts::wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    // Conditions set by other threads wake no main loop, so it is woken regularly.
    const guint waker = g_timeout_add(10, &keep_waking, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Checked before the first turn, so a condition that already holds succeeds even with a limit
    // of zero.
    bool held = done();
    while (!held && std::chrono::steady_clock::now() < deadline) {
        // This call blocks until some source is ready. The 10 ms timer bounds that sleep, so the
        // condition and the deadline are both looked at again.
        g_main_context_iteration(nullptr, TRUE);
        held = done();
    }
    g_source_remove(waker);
    return held;
}

}  // namespace brindmoor::app::testing
