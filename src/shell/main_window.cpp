#include "shell/main_window.hpp"

#include "shell/context_menus.hpp"
#include "shell/gobject_ref.hpp"

namespace brindmoor::shell {
namespace {

WebKitWebView* create_view(const WebViewOptions& options, const std::vector<std::string>& page_scripts) {
    GObjectRef<WebKitUserContentManager> content(webkit_user_content_manager_new());
    for (const auto& source : page_scripts) {
        WebKitUserScript* script =
            webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content.get(), script);
        webkit_user_script_unref(script);
    }
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content.get(),
                                              "is-controlled-by-automation", options.controlled_by_automation,
                                              nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_enable_developer_extras(settings, options.developer_tools);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    return view;
}

// WebKitGTK keeps a hidden text view inside the web view, whose Shift+F10 and
// Menu key bindings pop GTK's text editing menu up at the view's corner,
// whatever the page does with the keys. With that menu off the keys reach only
// the page, which opens its own menus with them.
void leave_menu_keys_to_page(WebKitWebView* view) {
    for (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(view)); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
        if (GTK_IS_TEXT_VIEW(child)) gtk_widget_action_set_enabled(child, "menu.popup", FALSE);
    }
}

// What the window draws around its content: without a compositor GTK gives an
// undecorated window a solid border instead of a shadow, which would otherwise
// come out of the page's size. Known once the window is realized.
struct FrameSize {
    int width = 0;
    int height = 0;
};

FrameSize frame_around(GtkWindow* window, GtkWidget* content) {
    const auto extra = [&](GtkOrientation orientation) {
        int window_minimum = 0;
        int content_minimum = 0;
        gtk_widget_measure(GTK_WIDGET(window), orientation, -1, &window_minimum, nullptr, nullptr, nullptr);
        gtk_widget_measure(content, orientation, -1, &content_minimum, nullptr, nullptr, nullptr);
        return window_minimum - content_minimum;
    };
    return FrameSize{extra(GTK_ORIENTATION_HORIZONTAL), extra(GTK_ORIENTATION_VERTICAL)};
}

}  // namespace

MainWindow::MainWindow(GtkApplication* application, const WindowSettings& settings,
                       const WebViewOptions& options, const std::vector<std::string>& page_scripts,
                       std::unique_ptr<IpcBridge> bridge, const PermissionGate& gate)
    : label_(settings.label),
      window_(GTK_WINDOW(gtk_application_window_new(application))),
      view_(create_view(options, page_scripts)),
      bridge_(std::move(bridge)),
      navigation_(gate, options.open_url) {
    gtk_window_set_title(window_, settings.title.c_str());
    // The sizes are the page's: the minimum sits on the view, and the default
    // grows by whatever frame the window draws around it.
    gtk_widget_set_size_request(GTK_WIDGET(view_), settings.min_width, settings.min_height);
    if (settings.frameless) {
        // An empty title bar instead of none keeps GTK's client-side shadow and
        // resize borders while hiding the title bar.
        GtkWidget* no_title_bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
        gtk_widget_set_visible(no_title_bar, FALSE);
        gtk_window_set_titlebar(window_, no_title_bar);
    }
    gtk_window_set_child(window_, GTK_WIDGET(view_));
    leave_menu_keys_to_page(view_);
    gtk_widget_realize(GTK_WIDGET(window_));
    const FrameSize frame = frame_around(window_, GTK_WIDGET(view_));
    gtk_window_set_default_size(window_, settings.width + frame.width, settings.height + frame.height);
    bridge_->attach(view_, window_);
    navigation_.attach(view_);
    limit_context_menus(view_);
    webkit_web_view_load_uri(view_, settings.url.c_str());
    gtk_window_present(window_);
}

MainWindow::~MainWindow() = default;

}  // namespace brindmoor::shell
