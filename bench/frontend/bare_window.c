/* The baseline of the front-end start-up benchmark: a bare GTK 4 window with a
 * WebKitGTK web view that loads the given page, answers every page command with
 * a failure, and lets WebKitWebDriver drive it, as the program's test build does.
 * Usage: bare_window <url> (the driver may add its own arguments after it). */
#include <gtk/gtk.h>
#include <webkit/webkit.h>

static WebKitWebView *view;

static gboolean answer_command(WebKitUserContentManager *manager, JSCValue *message, WebKitScriptMessageReply *reply,
                               gpointer unused) {
    (void)manager;
    (void)message;
    (void)unused;
    JSCContext *context = jsc_value_get_context(message);
    JSCValue *answer = jsc_value_new_from_json(context, "{\"ok\":false,\"error\":\"bare window\"}");
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
    return TRUE;
}

static WebKitWebView *automation_view(WebKitAutomationSession *session, gpointer unused) {
    (void)session;
    (void)unused;
    return view;
}

static void automation_started(WebKitWebContext *context, WebKitAutomationSession *session, gpointer unused) {
    (void)context;
    (void)unused;
    g_signal_connect(session, "create-web-view", G_CALLBACK(automation_view), NULL);
}

static void activate(GtkApplication *application, gpointer url) {
    WebKitUserContentManager *content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "brindmoor", NULL);
    g_signal_connect(content, "script-message-with-reply-received::brindmoor", G_CALLBACK(answer_command), NULL);
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content,
                                        "is-controlled-by-automation", TRUE, NULL));
    GtkWidget *window = gtk_application_window_new(application);
    gtk_window_set_default_size(GTK_WINDOW(window), 980, 720);
    gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
    webkit_web_view_load_uri(view, url);
    gtk_window_present(GTK_WINDOW(window));
}

int main(int argc, char **argv) {
    if (argc < 2) {
        g_printerr("usage: bare_window <url>\n");
        return 2;
    }
    WebKitWebContext *context = webkit_web_context_get_default();
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(automation_started), NULL);
    GtkApplication *application = gtk_application_new(NULL, G_APPLICATION_NON_UNIQUE);
    g_signal_connect(application, "activate", G_CALLBACK(activate), argv[1]);
    int status = g_application_run(G_APPLICATION(application), 1, argv);
    g_object_unref(application);
    return status;
}
