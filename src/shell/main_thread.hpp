#pragma once

// Work handed to the GTK main thread from any thread. GTK and WebKit may only be
// called there, and only while the shell's loop runs: a job runs on the main loop,
// never inline on another thread (as g_main_context_invoke would when no loop owns
// the context), and only if the loop that was open when it was posted is still open.
// Posted from within the running loop on its own thread, it runs at once. A job that will not run is still destroyed on the main thread, whenever the
// main context is next iterated (never, once the program has ended), since it may
// hold WebKit objects.

#include <functional>

namespace brindmoor::shell::main_thread {

// Main thread, as the shell's loop starts.
void open();

// Main thread, as the shell's loop ends: from now on nothing is delivered, jobs
// still queued included.
void close();

// Queues `job` for the main loop. Any thread.
void post(std::move_only_function<void()> job);

}  // namespace brindmoor::shell::main_thread
