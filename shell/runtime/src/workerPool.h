#pragma once
// The worker threads behind run_in_background (orvanti/runtime/service.h), and those that serve
// the application's own files.
#include <functional>

namespace orvanti::runtime {

// The most threads each kind of work runs on at once.
int worker_thread_limit();

// Serves a request for one of the application's own files on a thread of the serving pool, which
// no command's work (a file being written) ever holds, so the window never waits behind one.
void serve_in_background(std::function<void()> work);

// Finishes the work handed to the worker threads and ends them; later work is dropped. Called
// once the main loop has stopped.
void finish_background_work();

}  // namespace orvanti::runtime
