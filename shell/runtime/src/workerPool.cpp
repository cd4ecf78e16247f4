// The few worker threads that blocking work runs on: serving assets, writing files. A burst of
// requests queues instead of starting a thread each.
#include <glib.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "orvanti/runtime/service.h"
#include "workerPool.h"

namespace orvanti::runtime {

namespace {

std::mutex pool_mutex;
GThreadPool* pool = nullptr;
bool finished = false;

void run_job(gpointer data, gpointer) {
  std::unique_ptr<std::function<void()>> job(static_cast<std::function<void()>*>(data));
  (*job)();
}

}  // namespace

int worker_thread_limit() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 4u)); }

void run_in_background(std::function<void()> work) {
  std::lock_guard lock(pool_mutex);
  if (finished) return;  // the process is ending: what the work would answer has no one to go to
  if (!pool) pool = g_thread_pool_new(run_job, nullptr, worker_thread_limit(), FALSE, nullptr);
  g_thread_pool_push(pool, new std::function<void()>(std::move(work)), nullptr);
}

void finish_background_work() {
  GThreadPool* ending = nullptr;
  {
    std::lock_guard lock(pool_mutex);
    finished = true;
    ending = pool;
    pool = nullptr;
  }
  // Runs what is queued to its end and joins the threads.
  if (ending) g_thread_pool_free(ending, FALSE, TRUE);
}

}  // namespace orvanti::runtime
