/*
 * Finds viewable top-level windows on the X display by exact title and asks one to close.
 * wait_for_window alternates between a scan of the root's children and a sleep on the X connection
 * until data arrives or the guard time ends. Each scan goes through find_mapped, which reads title
 * and shadow margins from window properties. Both public functions open their own connection and
 * close it on return, so the window id is all that links a wait to a later close.
 */
#include "app/x11_windows.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <memory>
#include <vector>

namespace brindmoor::app::testing {
namespace {

struct DisplayClose {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

std::optional<std::string> title_of(Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    // The 1024 counts 32-bit units, so at most 4096 bytes of title are read. A window without the
    // property still gives Success, with null data, hence the second test.
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) != Success ||
        data == nullptr) {
        return std::nullopt;
    }
    std::string title(reinterpret_cast<char*>(data), count);
    XFree(data);
    return title;
}

// left, right, top, bottom margins GTK draws around the content (shadows).
std::vector<long> frame_extents(Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom extents = XInternAtom(display, "_GTK_FRAME_EXTENTS", False);
    std::vector<long> margins(4, 0);
    if (XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        // Xlib hands format-32 items over as longs, even where a long has 64 bits, so the cast
        // must be to long. With any count but four the zeros stay and the full window size is
        // reported.
        if (count == 4) margins.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + 4);
        XFree(data);
    }
    return margins;
}

std::optional<ShownWindow> find_mapped(Display* display, const std::string& wanted) {
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0) return std::nullopt;
    std::optional<ShownWindow> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;
        const auto title = title_of(display, children[i]);
        if (!title || *title != wanted) continue;
        const auto margins = frame_extents(display, children[i]);
        // A 900 wide window with margins 26 and 26 is reported as 848 wide.
        found = ShownWindow{*title, attributes.width - static_cast<int>(margins[0] + margins[1]),
                            attributes.height - static_cast<int>(margins[2] + margins[3]), children[i]};
    }
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace

std::optional<ShownWindow> wait_for_window(const std::string& title, std::chrono::seconds guard) {
    std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
    if (!display) return std::nullopt;
    // Hear every map and property change on the screen's top-level windows.
    XSelectInput(display.get(), DefaultRootWindow(display.get()), SubstructureNotifyMask);
    const auto deadline = std::chrono::steady_clock::now() + guard;
    for (;;) {
        if (auto shown = find_mapped(display.get(), title)) return shown;
        // poll sees only the socket, not events Xlib has already queued, so the queue is emptied
        // first. The XPending call that ends the loop also flushes the selections made inside it.
        while (XPending(display.get()) > 0) {
            XEvent event;
            XNextEvent(display.get(), &event);
            if (event.type == MapNotify) {
                // The root selection does not report property changes of its children; without
                // this, a title set after mapping would not wake the poll.
                XSelectInput(display.get(), event.xmap.window, PropertyChangeMask | StructureNotifyMask);
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd readable{ConnectionNumber(display.get()), POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    }
}

void close_window(const ShownWindow& window) {
    std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
    if (!display) return;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window.id;
    request.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    request.xclient.data.l[1] = CurrentTime;
    // With NoEventMask the event goes to the client that created the window. XSync then waits
    // until the server has processed it, before the connection closes.
    XSendEvent(display.get(), window.id, False, NoEventMask, &request);
    XSync(display.get(), False);
}

}  // namespace brindmoor::app::testing
