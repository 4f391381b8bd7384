// The durud_* commands: each turns its arguments into one SessionCommand and posts
// it on the session's queue from the delivering thread, so the session takes them
// in the order the page called them. Posting never waits; a command posted after
// the session ended is dropped and the answer is still null.

#include <boost/asio/awaitable.hpp>
#include <memory>
#include <string>

#include "app/commands/command_areas.hpp"
#include "app/commands/results.hpp"
#include "app/commands/state_names.hpp"
#include "durud/diag/diag.hpp"
#include "runtime/one_shot.hpp"

namespace brindmoor::app::commands {
namespace {

using Session = std::shared_ptr<durud::SessionHandle>;

void log(std::string_view line) {
    diag::diag_log("durud", line, true);
}

shell::CommandResult post(durud::SessionHandle& session, durud::SessionCommand command) {
    session.send(std::move(command));
    return null_result();
}

// Waits for the session's reply to a tone send.
boost::asio::awaitable<shell::CommandResult> await_tone_sent(
    runtime::OneShot<durud::ToneSendResult>::Receiver reply) {
    auto sent = co_await reply.receive();
    if (!sent)
        co_return std::unexpected(std::string("the amp session ended before the tone finished sending"));
    if (!*sent) co_return std::unexpected(std::move(sent->error()));
    co_return null_result();
}

}  // namespace

void add_amp_commands(Dispatcher& dispatcher) {
    dispatcher.immediate<durud::SessionHandle>("durud_start_scan", [](Arguments&, Session session) {
        log("scan requested");
        return post(*session, durud::command::StartScan{});
    });
    dispatcher.immediate<durud::SessionHandle>("durud_stop_scan", [](Arguments&, Session session) {
        log("scan stop requested");
        return post(*session, durud::command::StopScan{});
    });
    dispatcher.immediate<durud::SessionHandle>("durud_connect", [](Arguments& args, Session session) {
        std::string device_id = args.text("deviceId");
        log("connect requested id=" + device_id);
        return post(*session, durud::command::Connect{std::move(device_id)});
    });
    dispatcher.immediate<durud::SessionHandle>("durud_disconnect", [](Arguments&, Session session) {
        log("disconnect requested");
        return post(*session, durud::command::Disconnect{});
    });
    dispatcher.immediate<durud::SessionHandle>("durud_forget", [](Arguments&, Session session) {
        log("forget amp requested");
        return post(*session, durud::command::Forget{});
    });
    dispatcher.immediate<durud::SessionHandle>("durud_send_parameter", [](Arguments& args, Session session) {
        return post(*session,
                    durud::command::SendParameter{args.text("dspId"), args.take<std::uint64_t>("index"),
                                                  args.take<float>("value")});
    });
    dispatcher.immediate<durud::SessionHandle>("durud_toggle_effect", [](Arguments& args, Session session) {
        return post(*session, durud::command::ToggleEffect{args.text("dspId"), args.take<bool>("active")});
    });
    dispatcher.immediate<durud::SessionHandle>("durud_swap_effect", [](Arguments& args, Session session) {
        return post(*session,
                    durud::command::SwapEffect{args.text("oldDspId"), args.text("newDspId"),
                                               args.take<std::optional<std::vector<float>>>("params")});
    });
    dispatcher.immediate<durud::SessionHandle>(
        "durud_request_firmware_version",
        [](Arguments&, Session session) { return post(*session, durud::command::RequestFirmwareVersion{}); });
    // Posted on the delivering thread like the live edits, so an edit made after a
    // send never overtakes it; only the wait for the reply runs as a task.
    dispatcher.task_started_in_order<durud::SessionHandle>(
        "durud_send_tone", [](Arguments& args, Session session) -> shell::CommandStart {
            auto [reply, receiver] = runtime::OneShot<durud::ToneSendResult>::create();
            auto payload = args.take<durud::DurudTonePayload>("payload");
            session->send(durud::command::SendTone{std::move(payload), args.text("name"), std::move(reply)});
            return shell::CommandContinuation(
                [receiver = std::move(receiver)]() mutable { return await_tone_sent(std::move(receiver)); });
        });
}

}  // namespace brindmoor::app::commands
