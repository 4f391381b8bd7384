#pragma once

// A shell plug-in: page scripts it adds to the window, commands the page may
// call on it (handled on the GTK main thread), and what it starts with the
// application. Plug-ins are registered in a fixed order, which is the order
// their scripts run in.

#include <gtk/gtk.h>
#include <jsc/jsc.h>
#include <webkit/webkit.h>

#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/command_registry.hpp"

namespace brindmoor::shell {

// One call of a shell command: the page's argument object and the window.
struct ShellCall {
    JSCValue* args;
    GtkWindow* window;
};

using ShellCommand = std::function<CommandResult(const ShellCall&)>;

struct Plugin {
    std::string name;
    std::vector<std::string> page_scripts;
    // Keyed by the full command name, "plugin:<name>|<command>".
    std::map<std::string, ShellCommand, std::less<>> commands;
    // Runs in the first instance when the application starts, before any
    // window exists; an error stops the program from showing its window.
    std::function<std::expected<void, std::string>()> start;
    // Runs on the main thread once the main window's view exists, before its
    // page runs.
    std::function<void(WebKitWebView*)> attach_view = {};
};

// A JSON array of the texts.
std::string json_string_array(const std::vector<std::string>& texts);

// Reads a text argument of a shell command; nothing when absent or not text.
std::optional<std::string> string_argument(JSCValue* args, const char* name);

}  // namespace brindmoor::shell
