/*
 * Answers the page's alert and confirm with modal GTK message boxes. The signal handler shows a
 * box and returns at once; the script dialog stays open until the box's response handler records
 * the answer, closes it and destroys the box.
 */
#include "shell/dialog_plugin.hpp"

namespace brindmoor::shell {
namespace {

void on_answer(GtkDialog* box, int response, gpointer data) {
    auto* script_dialog = static_cast<WebKitScriptDialog*>(data);
    // Only a confirm carries a yes or no; an alert just needs closing.
    if (webkit_script_dialog_get_dialog_type(script_dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
        webkit_script_dialog_confirm_set_confirmed(script_dialog, response == GTK_RESPONSE_OK);
    }
    webkit_script_dialog_close(script_dialog);
    // Gives back the reference taken when the box was connected.
    webkit_script_dialog_unref(script_dialog);
    gtk_window_destroy(GTK_WINDOW(box));
}

// The page waits in alert or confirm until the box is answered; closing the
// box answers a confirm with false.
gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* script_dialog, gpointer) {
    const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(script_dialog);
    // Other kinds, such as prompt, are left to WebKit's default handling.
    if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
    const bool alert = type == WEBKIT_SCRIPT_DIALOG_ALERT;
    auto* window = GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(view)));
    // The page's text goes through "%s", so a percent sign in it is not read as a format.
    GtkWidget* box = gtk_message_dialog_new(
        window, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        alert ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION, alert ? GTK_BUTTONS_OK : GTK_BUTTONS_OK_CANCEL, "%s",
        webkit_script_dialog_get_message(script_dialog));
    if (const char* title = window != nullptr ? gtk_window_get_title(window) : nullptr) {
        gtk_window_set_title(GTK_WINDOW(box), title);
    }
    // The extra reference keeps the script dialog open after this handler returns.
    g_signal_connect(box, "response", G_CALLBACK(&on_answer), webkit_script_dialog_ref(script_dialog));
    gtk_window_present(GTK_WINDOW(box));
    return TRUE;
}

}  // namespace

Plugin dialog_plugin() {
    Plugin plugin{.name = "dialog", .page_scripts = {}, .commands = {}, .start = {}};
    plugin.attach_view = [](WebKitWebView* view) {
        g_signal_connect(view, "script-dialog", G_CALLBACK(&on_script_dialog), nullptr);
    };
    return plugin;
}

}  // namespace brindmoor::shell
