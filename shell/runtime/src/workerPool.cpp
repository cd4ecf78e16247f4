// The few worker threads that blocking work runs on: one pool for the commands' work (writing
// files), one for serving the application's own files. A burst of requests queues instead of
// starting a thread each.
#include <glib.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>

#include "orvanti/runtime/service.h"
#include "workerPool.h"

namespace orvanti::runtime {

namespace {

std::mutex pool_mutex;
GThreadPool* command_pool = nullptr;
GThreadPool* serving_pool = nullptr;
bool finished = false;

void run_job(gpointer data, gpointer) {
  std::unique_ptr<std::function<void()>> job(static_cast<std::function<void()>*>(data));
  (*job)();
}

void push(GThreadPool*& pool, std::function<void()> work) {
  std::lock_guard lock(pool_mutex);
  if (finished) return;  // the process is ending: what the work would answer has no one to go to
  if (!pool) pool = g_thread_pool_new(run_job, nullptr, worker_thread_limit(), FALSE, nullptr);
  g_thread_pool_push(pool, new std::function<void()>(std::move(work)), nullptr);
}

}  // namespace

int worker_thread_limit() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 4u)); }

void run_in_background(std::function<void()> work) { push(command_pool, std::move(work)); }

void serve_in_background(std::function<void()> work) { push(serving_pool, std::move(work)); }

void finish_background_work() {
  GThreadPool* ending[2] = {};
  {
    std::lock_guard lock(pool_mutex);
    finished = true;
    ending[0] = std::exchange(command_pool, nullptr);
    ending[1] = std::exchange(serving_pool, nullptr);
  }
  // Runs what is queued to its end and joins the threads.
  for (GThreadPool* pool : ending)
    if (pool) g_thread_pool_free(pool, FALSE, TRUE);
}

}  // namespace orvanti::runtime
