#pragma once
// The GTK/WebKitGTK application: one web context, the window `main` and its web view, the app
// scheme and the bridge. Every member is touched on the main thread only.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "bodyUpload.h"
#include "notifications.h"
#include "workerPool.h"
#include "orvanti/runtime/app.h"

namespace orvanti::runtime {

class Runtime final : public App, public ServiceHost {
 public:
  Runtime(std::unique_ptr<ContextPort> context, std::vector<std::unique_ptr<Service>> services, SetupHook hook,
          bool automation);
  ~Runtime() override;

  std::optional<std::string> initialise();  // the build step; an error text fails the build
  [[noreturn]] void run() override;

  // ServiceHost
  GtkWindow* main_window() const override { return window_ ? GTK_WINDOW(window_) : nullptr; }
  OpenUrlDecision check_open_url(std::string_view url) const override {
    return context_->check_open_url(url);
  }
  ResourceTable& resources() override { return resources_; }
  void launch_uri(const std::string& url, std::function<void(std::optional<std::string>)> done) const override;

 private:
  // A bridge request for `command` (decoded from its path), on the main thread.
  void handle_bridge_request(WebKitURISchemeRequest* request, std::string command);
  std::optional<std::string> setup();
  void create_window();
  void create_web_view();
  void dispatch(Invocation invocation);
  void handle_core(Invocation invocation);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_document_committed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  Caller caller_of(WebKitURISchemeRequest* request, const std::map<std::string, std::string>& headers) const;

  static gboolean on_setup(gpointer self);
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
  static void on_window_destroy(GtkWidget*, gpointer self);
  static gboolean on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer self);
  static gboolean on_show_notification(WebKitWebView*, WebKitNotification* notification, gpointer self);
  static void on_initialize_notification_permissions(WebKitWebContext* ctx, gpointer self);
#ifdef ORVANTI_WITH_AUTOMATION
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
  static WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer self);
  static void on_view_close(WebKitWebView*, gpointer self);
#endif

  std::unique_ptr<ContextPort> context_;
  std::vector<std::unique_ptr<Service>> services_;
  SetupHook hook_;
  bool automation_ = false;
  ResourceTable resources_;
  SystemNotifications notifications_;
  Uploads uploads_;

  WebKitWebContext* web_context_ = nullptr;
  GtkWidget* window_ = nullptr;
  WebKitWebView* web_view_ = nullptr;
  std::string committed_uri_;  // the main frame's document now in place
  std::uint64_t document_serial_ = 0;  // counts the main frame's documents: the caller of an upload
  // Made at start, one for the run: it lives only in the bridge script's closure in the app's own
  // documents, and a request is judged by its origin and the main frame's document besides, so a
  // copy carried elsewhere opens nothing. A secret per document would have to reach the web
  // process before each new document starts, and a page restored from history would keep a stale one.
  std::string bridge_secret_;
};

// The embedded application icons (PNG files, smallest first).
struct IconFile {
  const unsigned char* data;
  std::size_t size;
};
std::vector<IconFile> application_icons();

}  // namespace orvanti::runtime
