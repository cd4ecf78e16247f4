#pragma once
// The worker threads behind run_in_background (orvanti/runtime/service.h).

namespace orvanti::runtime {

// The most threads the work runs on at once.
int worker_thread_limit();

// Finishes the work handed to the worker threads and ends them; later work is dropped. Called
// once the main loop has stopped.
void finish_background_work();

}  // namespace orvanti::runtime
