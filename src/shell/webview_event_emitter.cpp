#include "shell/webview_event_emitter.hpp"

#include <mutex>

#include "shell/main_thread.hpp"
#include "shell/page_call.hpp"
#include "shell/page_loads.hpp"

namespace brindmoor::shell {

// Shared with deliveries still queued on the main loop, so the emitter may go
// away first; the view is held weakly and may be gone by delivery time.
struct WebViewEventEmitter::Target {
    explicit Target(PermissionGate g) : gate(std::move(g)) { g_weak_ref_init(&view, nullptr); }
    ~Target() { g_weak_ref_clear(&view); }

    PermissionGate gate;
    GWeakRef view;
    std::mutex mutex;
    std::string window_label;  // guarded by mutex
    // Whether a page of ours is there to hear: not before the first load commits (an
    // event would go to the empty document that the page replaces, at the cost of
    // handing WebKit a whole library status at start-up), nor once its process ended.
    bool page_listens = false;  // main thread only
};

namespace {

// A page that has not run its scripts yet (WebKit may report its load as finished
// before that) keeps the event in the document; the page's bridge takes them, in
// order, once it listens.
constexpr const char* kDispatchScript =
    "if (typeof window.__brindmoorEvent === 'function') window.__brindmoorEvent(name, payload);"
    "else (window.__brindmoorHeldEvents ||= []).push([name, payload]);";

struct Delivery {
    std::shared_ptr<WebViewEventEmitter::Target> target;
    std::string event;
    std::string payload_json;
};

void deliver(const Delivery& delivery) {
    if (!delivery.target->page_listens) return;
    auto* view = static_cast<WebKitWebView*>(g_weak_ref_get(&delivery.target->view));
    if (view == nullptr) return;
    std::string label;
    {
        const std::lock_guard lock(delivery.target->mutex);
        label = delivery.target->window_label;
    }
    const char* uri = webkit_web_view_get_uri(view);
    if (uri != nullptr && delivery.target->gate.page_admitted(label, uri)) {
        GVariantDict arguments;
        g_variant_dict_init(&arguments, nullptr);
        g_variant_dict_insert(&arguments, "name", "s", delivery.event.c_str());
        g_variant_dict_insert(&arguments, "payload", "s", delivery.payload_json.c_str());
        call_in_page(view, kDispatchScript, g_variant_dict_end(&arguments));
    }
    g_object_unref(view);
}

}  // namespace

WebViewEventEmitter::WebViewEventEmitter(PermissionGate gate)
    : target_(std::make_shared<Target>(std::move(gate))) {}

WebViewEventEmitter::~WebViewEventEmitter() = default;

void WebViewEventEmitter::attach(WebKitWebView* view, std::string window_label) {
    {
        const std::lock_guard lock(target_->mutex);
        target_->window_label = std::move(window_label);
        g_weak_ref_set(&target_->view, view);
    }
    follow_page_loads(view, [target = std::weak_ptr(target_)](PageLoad load) {
        const auto listening = target.lock();
        if (!listening) return;
        if (load == PageLoad::committed) listening->page_listens = true;
        if (load == PageLoad::gone) listening->page_listens = false;
    });
}

void WebViewEventEmitter::emit(std::string_view event, std::string payload_json) {
    main_thread::post([delivery = Delivery{target_, std::string(event), std::move(payload_json)}] {
        deliver(delivery);
    });
}

}  // namespace brindmoor::shell
