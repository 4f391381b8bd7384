/*
 * Lets the page act as the window's title bar, in two halves that meet at the command names. The
 * injected scripts turn mouse presses into "plugin:window|..." messages and view resizes into a
 * page event; the command table built in window_plugin() answers with GTK calls on the calling
 * window. Moving and resizing also need the pointer's device and position, which pointer_over
 * looks up afresh for each command.
 */
#include "shell/window_plugin.hpp"

#include <array>

namespace brindmoor::shell {
namespace {

// The press itself decides, through event.detail, the count of clicks in a row: 1 starts a move, 2
// toggles maximise, 3 starts a move again. The attribute is looked for on the pressed element
// alone, not on its parents, so a button inside a drag region keeps its own clicks.
constexpr const char* kDragRegionScript = R"JS((() => {
  const call = (cmd) => window.webkit?.messageHandlers?.brindmoor?.postMessage({ cmd, args: {} });
  document.addEventListener("mousedown", (event) => {
    if (event.button !== 0 || !(event.target instanceof Element)) return;
    if (!event.target.hasAttribute("data-drag-region")) return;
    event.preventDefault();
    call(event.detail === 2 ? "plugin:window|internal_toggle_maximize" : "plugin:window|start_dragging");
  });
})();)JS";

// The web view fills the window, so each resize of the view is a resize of the
// window (maximising and restoring included); it reaches the page as the event
// "window:resized" with the new inner size.
constexpr const char* kResizeEventScript = R"JS((() => {
  window.addEventListener("resize", () => {
    const size = JSON.stringify({ width: window.innerWidth, height: window.innerHeight });
    window.__brindmoorEvent?.("window:resized", size);
  });
})();)JS";

struct Pointer {
    GdkToplevel* toplevel;
    GdkDevice* device;
    double x;
    double y;
};

// Empty when the window has no surface yet or the seat has no pointer. Callers then skip the drag
// and still answer "null", so the page sees no error.
std::optional<Pointer> pointer_over(GtkWindow* window) {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    if (surface == nullptr || !GDK_IS_TOPLEVEL(surface)) return std::nullopt;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_surface_get_display(surface));
    GdkDevice* device = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (device == nullptr) return std::nullopt;
    Pointer pointer{GDK_TOPLEVEL(surface), device, 0, 0};
    // The position is relative to the surface, as the begin_move and begin_resize calls expect it.
    gdk_surface_get_device_position(surface, device, &pointer.x, &pointer.y, nullptr);
    return pointer;
}

std::optional<GdkSurfaceEdge> edge_named(std::string_view name) {
    constexpr std::array<std::pair<std::string_view, GdkSurfaceEdge>, 8> kEdges = {{
        {"North", GDK_SURFACE_EDGE_NORTH},
        {"South", GDK_SURFACE_EDGE_SOUTH},
        {"East", GDK_SURFACE_EDGE_EAST},
        {"West", GDK_SURFACE_EDGE_WEST},
        {"NorthEast", GDK_SURFACE_EDGE_NORTH_EAST},
        {"NorthWest", GDK_SURFACE_EDGE_NORTH_WEST},
        {"SouthEast", GDK_SURFACE_EDGE_SOUTH_EAST},
        {"SouthWest", GDK_SURFACE_EDGE_SOUTH_WEST},
    }};
    // The match is exact: "NorthEast" finds its edge, while "northeast" and an empty name do not.
    for (const auto& [edge_name, edge] : kEdges) {
        if (edge_name == name) return edge;
    }
    return std::nullopt;
}

CommandResult toggle_maximize(const ShellCall& call) {
    // The state is asked of GTK at each call rather than remembered, so a change made outside this
    // plugin is taken into account.
    if (gtk_window_is_maximized(call.window)) {
        gtk_window_unmaximize(call.window);
    } else {
        gtk_window_maximize(call.window);
    }
    return "null";
}

}  // namespace

Plugin window_plugin() {
    Plugin plugin{.name = "window", .page_scripts = {kDragRegionScript, kResizeEventScript}, .commands = {}, .start = {}};
    plugin.commands["plugin:window|minimize"] = [](const ShellCall& call) -> CommandResult {
        gtk_window_minimize(call.window);
        return "null";
    };
    plugin.commands["plugin:window|toggle_maximize"] = toggle_maximize;
    plugin.commands["plugin:window|internal_toggle_maximize"] = toggle_maximize;
    plugin.commands["plugin:window|close"] = [](const ShellCall& call) -> CommandResult {
        gtk_window_close(call.window);
        return "null";
    };
    plugin.commands["plugin:window|is_maximized"] = [](const ShellCall& call) -> CommandResult {
        return gtk_window_is_maximized(call.window) ? "true" : "false";
    };
    plugin.commands["plugin:window|start_dragging"] = [](const ShellCall& call) -> CommandResult {
        if (const auto pointer = pointer_over(call.window)) {
            // From here the window system follows the pointer until the button is released; the
            // page sends no further messages for the move.
            gdk_toplevel_begin_move(pointer->toplevel, pointer->device, GDK_BUTTON_PRIMARY, pointer->x,
                                    pointer->y, GDK_CURRENT_TIME);
        }
        return "null";
    };
    plugin.commands["plugin:window|start_resize_dragging"] = [](const ShellCall& call) -> CommandResult {
        // A missing direction becomes an empty name, which matches no edge and so ends in the
        // error below.
        const auto edge = edge_named(string_argument(call.args, "direction").value_or(""));
        if (!edge) return std::unexpected(std::string("Unknown resize direction."));
        if (const auto pointer = pointer_over(call.window)) {
            gdk_toplevel_begin_resize(pointer->toplevel, *edge, pointer->device, GDK_BUTTON_PRIMARY,
                                      pointer->x, pointer->y, GDK_CURRENT_TIME);
        }
        return "null";
    };
    return plugin;
}

}  // namespace brindmoor::shell
