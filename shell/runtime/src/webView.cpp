// The web view and its policy signals: page scripts, settings, where the main frame may go, new
// windows, permission requests and notifications. The rules are the context's; this only asks.
#include "context/serving.hpp"
#include "context/webViewPolicy.hpp"
#include "pageScripts.h"
#include "runtime.h"

namespace orvanti::runtime {

void Runtime::create_web_view() {
  const WindowConfig& spec = context_->window();
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  std::vector<std::string> scripts{bridge_page_script(spec.label, spec.label, bridge_secret_),
                                   notification_page_script()};
  for (const auto& service : services_) {
    if (auto script = service->page_script(); !script.empty()) scripts.push_back(std::move(script));
  }
  // The application's own documents only: the bridge's script carries the start's secret.
  const std::string documents(context::kPageScriptDocuments);
  const gchar* const allowed[] = {documents.c_str(), nullptr};
  for (const auto& source : scripts) {
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }

  WebKitSettings* settings = webkit_settings_new();
  g_object_set(settings, "enable-developer-extras", spec.devtools, "enable-javascript", !spec.javascript_disabled,
               "enable-html5-local-storage", TRUE, "javascript-can-access-clipboard", TRUE,
               "media-playback-requires-user-gesture", FALSE, "javascript-can-open-windows-automatically", FALSE,
               nullptr);
  if (spec.user_agent) webkit_settings_set_user_agent(settings, spec.user_agent->c_str());
#ifdef ORVANTI_WITH_AUTOMATION
  // Tests read the page's console (policy violations among it) on standard output.
  if (automation_) g_object_set(settings, "enable-write-console-messages-to-stdout", TRUE, nullptr);
#endif

  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager",
                                            content, "settings", settings, "is-controlled-by-automation",
                                            automation_ ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  if (!view) return;
  web_view_ = WEBKIT_WEB_VIEW(view);
  g_signal_connect(web_view_, "create", G_CALLBACK(&Runtime::on_create), this);
  g_signal_connect(web_view_, "permission-request", G_CALLBACK(&Runtime::on_permission_request), this);
  g_signal_connect(web_view_, "decide-policy", G_CALLBACK(&Runtime::on_decide_policy), this);
  g_signal_connect(web_view_, "show-notification", G_CALLBACK(&Runtime::on_show_notification), this);
  g_signal_connect(web_view_, "load-changed", G_CALLBACK(&Runtime::on_load_changed), this);
#ifdef ORVANTI_WITH_AUTOMATION
  if (automation_) g_signal_connect(web_view_, "close", G_CALLBACK(&Runtime::on_view_close), this);
#endif
  if (!spec.drag_drop) gtk_drag_dest_unset(view);

  gtk_container_add(GTK_CONTAINER(window_), view);
  std::string start = std::string(context::kAppOrigin) + spec.start_path;
  webkit_web_view_load_uri(web_view_, start.c_str());
  if (spec.maximized) gtk_window_maximize(GTK_WINDOW(window_));
  if (spec.fullscreen) gtk_window_fullscreen(GTK_WINDOW(window_));
  if (spec.visible) gtk_widget_show_all(window_);
  if (spec.focus) gtk_widget_grab_focus(view);
}

// The address whose document the main frame now shows. The address the web view reports runs
// ahead to a page still loading, while the document before it keeps running its scripts; who
// calls is judged by the document in place. A document of another origin that got into the main
// frame all the same (an empty one, which no response announces) is replaced by the start page.
void Runtime::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto* self = static_cast<Runtime*>(data);
  const char* uri = webkit_web_view_get_uri(view);
  self->committed_uri_ = uri ? uri : "";
  if (context::main_frame_may_show(self->committed_uri_)) return;
  g_idle_add(
      [](gpointer data) {
        auto* self = static_cast<Runtime*>(data);
        if (self->web_view_ && !context::main_frame_may_show(self->committed_uri_)) {
          std::string start = std::string(context::kAppOrigin) + self->context_->window().start_path;
          webkit_web_view_load_uri(self->web_view_, start.c_str());
        }
        return G_SOURCE_REMOVE;
      },
      self);
}

// A request for a new window: no second window opens, so none escapes the policy.
GtkWidget* Runtime::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  auto* self = static_cast<Runtime*>(data);
  const bool link_click = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  const OpenUrlDecision open = uri && *uri ? self->context_->check_open_url(uri) : OpenUrlDecision{};
  if (context::new_window_action(link_click, self->committed_uri_, open.url.has_value()) ==
      context::NewWindowAction::HandToSystem)
    self->launch_uri(*open.url, nullptr);
  return nullptr;
}

namespace {

context::NavigationType navigation_type(WebKitNavigationType type) {
  switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
      return context::NavigationType::LinkClick;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return context::NavigationType::FormSubmission;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
      return context::NavigationType::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
      return context::NavigationType::Reload;
    default:
      return context::NavigationType::Other;
  }
}

}  // namespace

// Navigations of every frame, and the main frame's responses: the main frame stays on the
// application's origin, and a web address the user asked for goes to the system's browser.
gboolean Runtime::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data) {
  auto* self = static_cast<Runtime*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
    WebKitURIRequest* request = webkit_response_policy_decision_get_request(response);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (uri && context::main_frame_may_show(uri)) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (!uri) uri = "";
  const OpenUrlDecision open = *uri ? self->context_->check_open_url(uri) : OpenUrlDecision{};
  context::Navigation navigation{uri,
                                 navigation_type(webkit_navigation_action_get_navigation_type(action)),
                                 webkit_navigation_action_is_user_gesture(action) != FALSE,
                                 webkit_navigation_action_is_redirect(action) != FALSE,
                                 self->context_->frame_may_load(uri),
                                 open.url.has_value()};
  switch (context::navigation_action(navigation)) {
    case context::NavigationAction::Allow:
      return FALSE;
    case context::NavigationAction::HandToSystem:
      self->launch_uri(*open.url, nullptr);
      break;
    case context::NavigationAction::Refuse:
      break;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean Runtime::on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  context::PermissionKind kind = WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request) ? context::PermissionKind::Notification
                                 : WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request) ? context::PermissionKind::Clipboard
                                                                                   : context::PermissionKind::Other;
  if (context::permission_granted(kind))
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
  return TRUE;
}

gboolean Runtime::on_show_notification(WebKitWebView*, WebKitNotification* notification, gpointer data) {
  static_cast<Runtime*>(data)->notifications_.show(notification);
  return TRUE;
}

// The application's own pages may raise notifications without asking.
void Runtime::on_initialize_notification_permissions(WebKitWebContext* ctx, gpointer) {
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(std::string(context::kAppOrigin).c_str());
  GList* allowed = g_list_append(nullptr, origin);
  webkit_web_context_initialize_notification_permissions(ctx, allowed, nullptr);
  g_list_free(allowed);
  webkit_security_origin_unref(origin);
}

}  // namespace orvanti::runtime
