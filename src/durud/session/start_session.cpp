/*
 * Wires a session together and lets it run. Commands come in through one queue and timer keys
 * through another, while events leave through a broadcast whose sender goes to both the task and
 * the returned handle.
 */
#include "durud/session/start_session.hpp"

#include <exception>
#include <memory>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/strand.hpp>

#include "durud/session/session_task.hpp"

namespace brindmoor::durud {

SessionHandle start_durud_session(boost::asio::any_io_executor executor, SessionPorts ports,
                                  const SessionConfig& config) {
    auto [command_sender, command_receiver] = runtime::UnboundedQueue<SessionCommand>::create();
    EventSender events = runtime::Broadcast<SessionEvent>::create(kSessionEventCapacity);
    auto [timer_sender, timer_receiver] = runtime::UnboundedQueue<SessionTimer>::create();
    // Taken before `ports` is moved into the task, because the completion handler still logs
    // through it after the coroutine has ended.
    diag::DiagLog* log = ports.log;
    auto task = std::make_unique<SessionTask>(std::move(ports), config, events, std::move(timer_sender),
                                              std::move(timer_receiver));
    // The task and the receiver are passed as parameters, not captures, so they live in the
    // coroutine's frame and not in the temporary lambda.
    boost::asio::co_spawn(
        boost::asio::make_strand(executor),
        [](std::unique_ptr<SessionTask> session, CommandReceiver commands) -> boost::asio::awaitable<void> {
            co_await session->run(std::move(commands));
        }(std::move(task), std::move(command_receiver)),
        [log](std::exception_ptr failure) {
            if (!failure) return;
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                log->append("durud", std::string("session task failed: ") + error.what(), true);
            } catch (...) {
                log->append("durud", "session task failed", true);
            }
        });
    return SessionHandle(std::move(command_sender), std::move(events));
}

}  // namespace brindmoor::durud
