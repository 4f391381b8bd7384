#pragma once

// The application's window: a GTK window hosting the web view that shows the
// front end, with the bridge attached and the plug-ins' page scripts added.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/ipc_bridge.hpp"
#include "shell/navigation_guard.hpp"
#include "shell/url_opener.hpp"

namespace brindmoor::shell {

struct WindowSettings {
    std::string label;
    std::string url;
    std::string title;
    int width = 0;
    int height = 0;
    int min_width = 0;
    int min_height = 0;
    // Without the system frame and title bar; the page draws its own. The
    // window keeps the shadow and resize edges of an undecorated window.
    bool frameless = false;
};

struct WebViewOptions {
    bool developer_tools = false;
    bool controlled_by_automation = false;
    // Where links the user clicks out of the front end go.
    UrlOpener open_url = open_with_system;
};

class MainWindow {
  public:
    // Main thread. The window belongs to the application and is shown at once;
    // it loads only what the gate's origins serve.
    MainWindow(GtkApplication* application, const WindowSettings& settings, const WebViewOptions& options,
               const std::vector<std::string>& page_scripts, std::unique_ptr<IpcBridge> bridge,
               const PermissionGate& gate);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    GtkWindow* window() const { return window_; }
    WebKitWebView* view() const { return view_; }
    const std::string& label() const { return label_; }

  private:
    std::string label_;
    GtkWindow* window_;    // owned by GTK's window list while open
    WebKitWebView* view_;  // owned by the window
    std::unique_ptr<IpcBridge> bridge_;
    NavigationGuard navigation_;
};

}  // namespace brindmoor::shell
