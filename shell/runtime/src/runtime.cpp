// The runtime's start and end: the web context with the app scheme, the services, the setup phase
// and the main loop.
#include "runtime.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "context/bridgeRequest.hpp"
#include "context/commandCheck.hpp"
#include "context/serving.hpp"
#include "schemeResponses.h"

namespace orvanti::runtime {

namespace {

constexpr const char* kScheme = "app";

// Setup runs in a callback of the main loop, with no caller left to take an error, so the process
// ends here with status 101.
[[noreturn]] void fail_setup(const std::string& error) {
  std::cerr << "Failed to setup app: " << error << std::endl;
  std::exit(101);
}

}  // namespace

Runtime::Runtime(std::unique_ptr<ContextPort> context, std::vector<std::unique_ptr<Service>> services,
                 SetupHook hook, bool automation)
    : context_(std::move(context)), services_(std::move(services)), hook_(std::move(hook)), automation_(automation) {}

// The pointer is still null when initialise() returned before the web context was made, hence the
// test.
Runtime::~Runtime() {
  if (web_context_) g_object_unref(web_context_);
}

// Hands `url` to the system's default handler for its scheme (no shell; the URL is one argument).
void Runtime::launch_uri(const std::string& url, std::function<void(std::optional<std::string>)> done) const {
  // The call returns before the launch is over, so the callback moves to the heap. The completion
  // handler takes it back into a unique_ptr, which frees it on success and failure alike. `done`
  // may be empty, as when a navigation is handed over with nullptr.
  auto* callback = new std::function<void(std::optional<std::string>)>(std::move(done));
  g_app_info_launch_default_for_uri_async(
      url.c_str(), nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::function<void(std::optional<std::string>)>> cb(
            static_cast<std::function<void(std::optional<std::string>)>*>(data));
        GError* error = nullptr;
        if (g_app_info_launch_default_for_uri_finish(result, &error)) {
          if (*cb) (*cb)(std::nullopt);
          return;
        }
        std::string message = error ? error->message : "the system could not open the address";
        g_clear_error(&error);
        if (*cb) (*cb)(message);
      },
      callback);
}

// Goes in order and stops at the first error, whose text it returns. The secret has to exist
// before create_web_view() writes it into the bridge script, and the scheme has to be registered
// before the start page loads. Services start last, when there is no window yet, so main_window()
// still gives them null.
std::optional<std::string> Runtime::initialise() {
  // GTK gets no process arguments: the program reads no command line.
  if (!gtk_init_check(nullptr, nullptr)) return std::string("failed to initialise GTK: cannot open display");
  auto secret = context::make_bridge_secret();
  if (!secret) return std::string("no bridge secret could be made");
  bridge_secret_ = std::move(*secret);

  const std::string& id = context_->identifier();
  WebKitWebsiteDataManager* data_manager = nullptr;
  // An incognito window gets an ephemeral manager, which keeps website data in memory; otherwise
  // data and cache each get a directory named by the identifier under the user's own.
  if (context_->window().incognito) {
    data_manager = webkit_website_data_manager_new_ephemeral();
  } else {
    gchar* data_dir = g_build_filename(g_get_user_data_dir(), id.c_str(), nullptr);
    gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), id.c_str(), nullptr);
    data_manager = webkit_website_data_manager_new("base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
    g_free(data_dir);
    g_free(cache_dir);
  }
  web_context_ = webkit_web_context_new_with_website_data_manager(data_manager);
  // The web context holds its own reference to the manager, so ours can go.
  g_object_unref(data_manager);
  if (!web_context_) return std::string("failed to create the web context");

  // `this` is passed as a bare pointer here and to the signals below, so the Runtime must outlive
  // their callbacks.
  webkit_web_context_register_uri_scheme(web_context_, kScheme, &Runtime::on_scheme_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  g_signal_connect(web_context_, "initialize-notification-permissions",
                   G_CALLBACK(&Runtime::on_initialize_notification_permissions), this);
#ifdef ORVANTI_WITH_AUTOMATION
  if (automation_) {
    webkit_web_context_set_automation_allowed(web_context_, TRUE);
    g_signal_connect(web_context_, "automation-started", G_CALLBACK(&Runtime::on_automation_started), this);
  }
  notifications_.initialise(id, true);
#else
  notifications_.initialise(id, false);
#endif

  for (auto& service : services_) {
    if (auto error = service->initialise(*this)) return "service " + std::string(service->name()) + ": " + *error;
  }
  return std::nullopt;
}

void Runtime::run() {
  // Queued before the loop starts, so setup() runs once the loop is turning; G_SOURCE_REMOVE then
  // makes it run only once.
  g_idle_add_full(G_PRIORITY_HIGH, &Runtime::on_setup, this, nullptr);
  gtk_main();
  // The last window closed and the loop has stopped. Work already handed to the workers (a file
  // being written) is finished first, except that a body whose next piece can no longer come is
  // given up; nothing else of the program's own is cleaned up.
  uploads_.cancel_all();
  finish_background_work();
  std::fflush(nullptr);
  std::exit(0);
}

gboolean Runtime::on_setup(gpointer data) {
  auto* self = static_cast<Runtime*>(data);
  if (auto error = self->setup()) fail_setup(*error);
  return G_SOURCE_REMOVE;
}

// The window comes first because create_web_view() puts the view into it.
std::optional<std::string> Runtime::setup() {
  create_window();
  create_web_view();
  if (!window_ || !web_view_) return std::string("the window or its web view could not be created");
  // Handlers run in the order they were connected: on_load_changed, attached in create_web_view(),
  // has already updated committed_uri_ when this one is called.
  g_signal_connect(web_view_, "load-changed", G_CALLBACK(&Runtime::on_document_committed), this);
  if (hook_) {
    if (auto error = hook_()) return error;
  }
  return std::nullopt;
}

void Runtime::on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* self = static_cast<Runtime*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::string request_path = path ? path : "/";
  // This reference keeps the request alive until it is answered. finish_request() drops it on the
  // 404 and asset paths; the bridge path drops it here, so a reply sent later needs a reference of
  // its own.
  g_object_ref(request);

  if (!uri || !context::is_app_page_url(uri)) {
    finish_request(request, 404, "text/plain; charset=utf-8", std::string("not found"), {});
    return;
  }
  if (auto command = self->context_->bridge_command(request_path)) {
    self->handle_bridge_request(request, std::move(*command));
    g_object_unref(request);
    return;
  }
  serve_asset_request(*self->context_, request, std::move(request_path));
}

}  // namespace orvanti::runtime
