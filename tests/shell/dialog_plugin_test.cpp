// The page's alert and confirm as native boxes over the real window, answered
// by the test as a user would.

#include <deque>

#include "shell/window_fixture.hpp"

namespace brindmoor::shell {
namespace {

// Answers each message box that opens with the next planned response and
// notes what it said.
class BoxAnswerer {
  public:
    explicit BoxAnswerer(std::deque<int> responses) : responses_(std::move(responses)) {
        handler_ =
            g_signal_connect(gtk_window_get_toplevels(), "items-changed", G_CALLBACK(&on_toplevels), this);
    }
    ~BoxAnswerer() { g_signal_handler_disconnect(gtk_window_get_toplevels(), handler_); }
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    std::vector<std::string> shown;  // "title: text" of each box

  private:
    static void on_toplevels(GListModel* toplevels, guint position, guint, guint added, gpointer self) {
        for (guint i = position; i < position + added; ++i) {
            auto* item = static_cast<GObject*>(g_list_model_get_item(toplevels, i));
            if (GTK_IS_MESSAGE_DIALOG(item)) static_cast<BoxAnswerer*>(self)->answer(GTK_DIALOG(item));
            g_object_unref(item);
        }
    }

    // Read and answered once the box is up, as a person would.
    void answer(GtkDialog* box) {
        g_idle_add_full(
            G_PRIORITY_DEFAULT_IDLE,
            [](gpointer data) -> gboolean {
                auto& [answerer, shown_box] = *static_cast<std::pair<BoxAnswerer*, GtkDialog*>*>(data);
                answerer->read_and_answer(shown_box);
                return G_SOURCE_REMOVE;
            },
            new std::pair<BoxAnswerer*, GtkDialog*>(this, box),
            [](gpointer data) { delete static_cast<std::pair<BoxAnswerer*, GtkDialog*>*>(data); });
    }

    void read_and_answer(GtkDialog* box) {
        char* text = nullptr;
        g_object_get(box, "text", &text, nullptr);
        const char* title = gtk_window_get_title(GTK_WINDOW(box));
        shown.push_back(std::string(title != nullptr ? title : "") + ": " + (text != nullptr ? text : ""));
        g_free(text);
        const int response = responses_.empty() ? GTK_RESPONSE_DELETE_EVENT : responses_.front();
        if (!responses_.empty()) responses_.pop_front();
        gtk_dialog_response(box, response);
    }

    std::deque<int> responses_;
    gulong handler_ = 0;
};

TEST_F(WindowTest, AlertAndConfirmShowNativeBoxesOverTheWindow) {
    BoxAnswerer user({GTK_RESPONSE_OK, GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL, GTK_RESPONSE_DELETE_EVENT});
    run_window(window_settings(),
               {
                   {"alert waits for the box", "alert('Saved “Warm”.'); return 'after';", "\"after\""},
                   {"confirm answered OK", "return confirm('Delete 2 tones?');", "true"},
                   {"confirm answered Cancel", "return confirm('Delete 2 tones?');", "false"},
                   {"confirm whose box is closed", "return confirm('Restore the backup?');", "false"},
               });
    EXPECT_EQ(user.shown,
              (std::vector<std::string>{"Brindmoor: Saved “Warm”.", "Brindmoor: Delete 2 tones?",
                                        "Brindmoor: Delete 2 tones?", "Brindmoor: Restore the backup?"}));
}

}  // namespace
}  // namespace brindmoor::shell
