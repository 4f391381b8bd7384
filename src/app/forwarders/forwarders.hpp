#pragma once

// The tasks that turn the core's state changes and amp session events into page events.

#include <boost/asio/any_io_executor.hpp>
#include <chrono>
#include <memory>

#include "durud/session/session_handle.hpp"
#include "library/library_controller.hpp"
#include "runtime/timer.hpp"
#include "shell/event_emitter.hpp"

namespace brindmoor::app {

// How long changes gather into one "library:status" after one was sent. Each event
// carries the whole library, which the page parses whole: a burst of changes (an undone
// deletion saves its tones back one by one) must not cost the page one parse per change.
inline constexpr auto kLibraryStatusGap = std::chrono::milliseconds(200);

// "library:status" with the current status, at once and after each change; changes in
// quick succession gather (kLibraryStatusGap).
void forward_library_status(const boost::asio::any_io_executor& runtime, runtime::TimerService& timers,
                            shell::EventEmitter& events, std::shared_ptr<library::LibraryController> library);

// The eight durud:* events, each session event also logged under "durud" (most of
// them); subscribes when the task first runs and ends when the session's channel closes.
void forward_durud_events(const boost::asio::any_io_executor& runtime, shell::EventEmitter& events,
                          durud::SessionHandle session);

}  // namespace brindmoor::app
