// The one way work reaches the main thread, where every GTK and WebKit call is made.
#include <glib.h>

#include "orvanti/runtime/service.h"

namespace orvanti::runtime {

namespace {

gboolean run_queued(gpointer data) {
  auto* fn = static_cast<std::function<void()>*>(data);
  (*fn)();
  // The queued function is freed here after its one run; G_SOURCE_REMOVE keeps the idle source
  // from firing again.
  delete fn;
  return G_SOURCE_REMOVE;
}

}  // namespace

void run_on_main(std::function<void()> fn) {
  // On the thread that owns the main context the work is done before this returns, ahead of
  // anything queued earlier; from other threads it waits for the loop.
  if (g_main_context_is_owner(g_main_context_default())) {
    fn();
    return;
  }
  g_idle_add_full(G_PRIORITY_DEFAULT, run_queued, new std::function<void()>(std::move(fn)), nullptr);
}

Reply::~Reply() {
  if (pending_) pending_->finish(false, "the command ended without an answer");
}

void Reply::ok(std::string json_result) {
  // The move leaves pending_ null, so the first answer wins: a later ok() or fail(), and the
  // destructor, do nothing.
  if (auto p = std::move(pending_)) p->finish(true, std::move(json_result));
}

void Reply::fail(std::string message) {
  if (auto p = std::move(pending_)) p->finish(false, std::move(message));
}

std::uint32_t ResourceTable::add(std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  std::uint32_t rid = next_++;
  items_.emplace(rid, std::move(resource));
  return rid;
}

std::shared_ptr<Resource> ResourceTable::get(std::uint32_t rid) const {
  std::lock_guard lock(mutex_);
  auto it = items_.find(rid);
  // The caller shares ownership, so a resource closed meanwhile lives on until the caller lets go.
  return it == items_.end() ? nullptr : it->second;
}

bool ResourceTable::close(std::uint32_t rid) {
  std::lock_guard lock(mutex_);
  return items_.erase(rid) > 0;
}

}  // namespace orvanti::runtime
