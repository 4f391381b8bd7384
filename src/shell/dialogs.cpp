/*
 * Lets a coroutine on the runtime wait for a file chooser that lives on the GTK main thread. The
 * request and its completion travel together to the main thread, where the chooser is shown; its
 * response turns into a result that is posted back to the executor of the waiting coroutine.
 * Neither thread blocks meanwhile.
 */
#include "shell/dialogs.hpp"

#include <gtk/gtk.h>

#include <boost/asio/async_result.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <memory>

#include "shell/chosen_file.hpp"
#include "shell/gobject_ref.hpp"
#include "shell/main_thread.hpp"

namespace brindmoor::shell {
namespace {

namespace asio = boost::asio;

// The runtime side of one dialog: completed once, on the awaiting task's executor.
struct PendingPick {
    OpenFileRequest request;
    std::function<void(PickedFile)> complete;
};

GtkWindow* active_window() {
    // Null, when there is no application or no active window, gives a chooser without a parent.
    GApplication* application = g_application_get_default();
    return application != nullptr ? gtk_application_get_active_window(GTK_APPLICATION(application)) : nullptr;
}

void show_dialog(std::unique_ptr<PendingPick> pending) {
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        pending->request.title.c_str(), active_window(), GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    // Each filter becomes one choice in the dialog: the name "JSON" with the pattern "*.json"
    // lists files ending in .json.
    for (const auto& wanted : pending->request.filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, wanted.name.c_str());
        for (const auto& pattern : wanted.patterns) gtk_file_filter_add_pattern(filter, pattern.c_str());
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
        // The chooser holds its own reference to the filter, so this one is dropped.
        g_object_unref(filter);
    }
    if (pending->request.start_folder) {
        GObjectRef<GFile> folder(g_file_new_for_path(pending->request.start_folder->c_str()));
        // The null error argument means a folder that cannot be set is ignored and the dialog
        // still opens.
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder.get(), nullptr);
    }
    g_signal_connect(chooser, "response",
                     G_CALLBACK(+[](GtkNativeDialog* shown, int response, gpointer data) {
                         // Takes back the ownership released to the signal, so the request is
                         // freed when this handler ends.
                         std::unique_ptr<PendingPick> pick(static_cast<PendingPick*>(data));
                         // Starts as a success without a path, which is what cancelling or closing
                         // the dialog answers.
                         PickedFile chosen;
                         if (response == GTK_RESPONSE_ACCEPT) {
                             GObjectRef<GFile> file(gtk_file_chooser_get_file(GTK_FILE_CHOOSER(shown)));
                             if (file) {
                                 auto path = local_path_of(file.get());
                                 chosen = path ? PickedFile(std::move(*path))
                                               : std::unexpected(std::move(path.error()));
                             }
                         }
                         pick->complete(std::move(chosen));
                         // GTK does not own a native dialog; the reference from its creation is
                         // held until this response.
                         g_object_unref(shown);
                     }),
                     pending.release());
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace

asio::awaitable<PickedFile> pick_file(OpenFileRequest request) {
    co_return co_await asio::async_initiate<decltype(asio::use_awaitable), void(PickedFile)>(
        [](auto handler, OpenFileRequest wanted) {
            // The completion handler can only be moved, while std::function needs a copyable
            // callable, so the lambda shares it through a pointer.
            auto shared_handler = std::make_shared<decltype(handler)>(std::move(handler));
            auto pending = std::make_unique<PendingPick>(
                PendingPick{std::move(wanted), [shared_handler](PickedFile result) {
                                // The response arrives on the GTK main thread; posting to the
                                // handler's executor makes the coroutine resume on its own side
                                // rather than inside the signal handler.
                                auto executor = asio::get_associated_executor(*shared_handler);
                                asio::post(executor, [shared_handler, result = std::move(result)]() mutable {
                                    (*shared_handler)(std::move(result));
                                });
                            }});
            // Once the shell's loop has ended the dialog never shows and its task waits
            // until the runtime abandons it.
            main_thread::post([pending = std::move(pending)]() mutable { show_dialog(std::move(pending)); });
        },
        asio::use_awaitable, std::move(request));
}

}  // namespace brindmoor::shell
