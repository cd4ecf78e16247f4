#include "runtime.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <nlohmann/json.hpp>

#include "pageScripts.h"

namespace orvanti::runtime {

namespace {

constexpr const char* kScheme = "app";
constexpr const char* kOrigin = "app://localhost";

[[noreturn]] void fail_setup(const std::string& error) {
  std::cerr << "Failed to setup app: " << error << std::endl;
  std::exit(101);
}

// Answers one scheme request with a body (a std::string or a byte vector, handed over without a
// copy), a status and headers; consumes the request's reference.
template <class Body>
void finish_request(WebKitURISchemeRequest* request, int status, const std::string& content_type, Body body,
                    const std::vector<std::pair<std::string, std::string>>& headers) {
  auto* held = new Body(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(held->data(), held->size(),
                                             [](gpointer p) { delete static_cast<Body*>(p); }, held);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers) soup_message_headers_append(soup_headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, soup_headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
  g_object_unref(request);
}

// The reply of one bridge request: answered on the main thread, once.
class BridgeReply final : public PendingReply {
 public:
  explicit BridgeReply(WebKitURISchemeRequest* request) : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))) {}
  ~BridgeReply() override {
    if (request_) run_on_main([r = request_] { g_object_unref(r); });
  }
  void finish(bool ok, std::string payload) override {
    WebKitURISchemeRequest* request = request_;
    request_ = nullptr;
    if (!request) return;
    run_on_main([request, ok, payload = std::move(payload)]() mutable {
      finish_request(request, ok ? 200 : 400, ok ? "application/json" : "text/plain; charset=utf-8",
                     std::move(payload), {{"Cache-Control", "no-store"}});
    });
  }

 private:
  WebKitURISchemeRequest* request_;
};

std::string lower(std::string text) {
  for (auto& c : text) c = static_cast<char>(g_ascii_tolower(c));
  return text;
}

std::map<std::string, std::string> request_headers(WebKitURISchemeRequest* request) {
  std::map<std::string, std::string> out;
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    soup_message_headers_foreach(
        headers,
        [](const char* name, const char* value, gpointer data) {
          (*static_cast<std::map<std::string, std::string>*>(data))[lower(name)] = value;
        },
        &out);
  }
  return out;
}

// The origin (scheme://host[:port]) of an address, or "" when it has none.
std::string origin_of(const char* uri) {
  if (!uri) return {};
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return {};
  std::string origin;
  if (const char* host = g_uri_get_host(parsed); host && *host) {
    origin = lower(g_uri_get_scheme(parsed)) + "://" + lower(host);
    if (g_uri_get_port(parsed) > 0) origin += ":" + std::to_string(g_uri_get_port(parsed));
  }
  g_uri_unref(parsed);
  return origin;
}

// Reads a request body to its end without blocking the main loop, then calls `done` with the
// bytes, or with none when the body could not be read whole (a command must not run on part of it).
void read_body(WebKitURISchemeRequest* request, std::function<void(std::optional<std::string>)> done) {
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  if (!body) {
    done(std::string());
    return;
  }
  GOutputStream* sink = g_memory_output_stream_new_resizable();
  auto* pending = new std::function<void(std::optional<std::string>)>(std::move(done));
  g_output_stream_splice_async(
      sink, body, static_cast<GOutputStreamSpliceFlags>(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE | G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
      G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* callback = static_cast<std::function<void(std::optional<std::string>)>*>(data);
        GOutputStream* out = G_OUTPUT_STREAM(source);
        if (g_output_stream_splice_finish(out, result, nullptr) < 0) {
          (*callback)(std::nullopt);
        } else {
          auto* memory = G_MEMORY_OUTPUT_STREAM(out);
          const char* bytes = static_cast<const char*>(g_memory_output_stream_get_data(memory));
          (*callback)(std::string(bytes ? bytes : "", g_memory_output_stream_get_data_size(memory)));
        }
        delete callback;
        g_object_unref(out);
      },
      pending);
  g_object_unref(body);
}

// Hands `url` to the system's default handler for its scheme (no shell; the URL is one argument);
// `done` gets none, or the error text.
void launch_default_handler(const std::string& url, std::function<void(std::optional<std::string>)> done) {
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

}  // namespace

Runtime::Runtime(std::unique_ptr<ContextPort> context, std::vector<std::unique_ptr<Service>> services,
                 SetupHook hook, bool automation)
    : context_(std::move(context)), services_(std::move(services)), hook_(std::move(hook)), automation_(automation) {}

Runtime::~Runtime() {
  if (web_context_) g_object_unref(web_context_);
}

void Runtime::launch_uri(const std::string& url, std::function<void(std::optional<std::string>)> done) const {
  launch_default_handler(url, std::move(done));
}

std::optional<std::string> Runtime::initialise() {
  // GTK gets no process arguments: the program reads no command line.
  if (!gtk_init_check(nullptr, nullptr)) return std::string("failed to initialise GTK: cannot open display");

  const std::string& id = context_->identifier();
  WebKitWebsiteDataManager* data_manager = nullptr;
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
  g_object_unref(data_manager);
  if (!web_context_) return std::string("failed to create the web context");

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
#endif

#ifdef ORVANTI_WITH_AUTOMATION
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
  g_idle_add_full(G_PRIORITY_HIGH, &Runtime::on_setup, this, nullptr);
  gtk_main();
  // The last window closed: the loop has stopped, and nothing of the program's own is cleaned up.
  std::fflush(nullptr);
  std::exit(0);
}

gboolean Runtime::on_setup(gpointer data) {
  auto* self = static_cast<Runtime*>(data);
  if (auto error = self->setup()) fail_setup(*error);
  return G_SOURCE_REMOVE;
}

std::optional<std::string> Runtime::setup() {
  create_window();
  create_web_view();
  if (!window_ || !web_view_) return std::string("the window or its web view could not be created");
  if (hook_) {
    if (auto error = hook_()) return error;
  }
  return std::nullopt;
}

void Runtime::create_window() {
  const WindowConfig& spec = context_->window();
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, spec.title.c_str());
  gtk_window_set_default_size(window, spec.width, spec.height);
  gtk_window_set_resizable(window, spec.resizable);
  gtk_window_set_decorated(window, spec.decorations);
  gtk_window_set_keep_above(window, spec.always_on_top);
  gtk_window_set_skip_taskbar_hint(window, spec.skip_taskbar);
  gtk_window_set_accept_focus(window, TRUE);
  gtk_window_set_focus_on_map(window, spec.focus);
  if (spec.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);

  GdkGeometry geometry{};
  int hints = 0;
  if (spec.min_width || spec.min_height) {
    geometry.min_width = spec.min_width.value_or(0);
    geometry.min_height = spec.min_height.value_or(0);
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (spec.max_width || spec.max_height) {
    geometry.max_width = spec.max_width.value_or(G_MAXSHORT);
    geometry.max_height = spec.max_height.value_or(G_MAXSHORT);
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints) gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
  // A window manager honours the size hints; without one (or with one that ignores them) the
  // window grows back to its smallest size itself.
  if (spec.min_width || spec.min_height)
    g_signal_connect(window_, "configure-event", G_CALLBACK(&Runtime::on_configure), this);

  // Without the icon the window still opens: an icon that does not decode is skipped.
  GList* icons = nullptr;
  for (const IconFile& file : application_icons()) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (!loader) continue;
    if (gdk_pixbuf_loader_write(loader, file.data, file.size, nullptr) && gdk_pixbuf_loader_close(loader, nullptr)) {
      if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) icons = g_list_append(icons, g_object_ref(pixbuf));
    } else {
      gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
  }
  if (icons) {
    gtk_window_set_icon_list(window, icons);
    g_list_free_full(icons, g_object_unref);
  }

  g_signal_connect(window_, "destroy", G_CALLBACK(&Runtime::on_window_destroy), this);
}

void Runtime::create_web_view() {
  const WindowConfig& spec = context_->window();
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  std::vector<std::string> scripts{bridge_page_script(spec.label, spec.label)};
  for (const auto& service : services_) {
    if (auto script = service->page_script(); !script.empty()) scripts.push_back(std::move(script));
  }
  for (const auto& source : scripts) {
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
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
#ifdef ORVANTI_WITH_AUTOMATION
  if (automation_) g_signal_connect(web_view_, "close", G_CALLBACK(&Runtime::on_view_close), this);
#endif
  if (!spec.drag_drop) gtk_drag_dest_unset(view);

  gtk_container_add(GTK_CONTAINER(window_), view);
  std::string start = std::string(kOrigin) + spec.start_path;
  webkit_web_view_load_uri(web_view_, start.c_str());
  if (spec.maximized) gtk_window_maximize(GTK_WINDOW(window_));
  if (spec.fullscreen) gtk_window_fullscreen(GTK_WINDOW(window_));
  if (spec.visible) gtk_widget_show_all(window_);
  if (spec.focus) gtk_widget_grab_focus(view);
}

gboolean Runtime::on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
  const WindowConfig& spec = static_cast<Runtime*>(data)->context_->window();
  int width = std::max(event->width, spec.min_width.value_or(0));
  int height = std::max(event->height, spec.min_height.value_or(0));
  if (width != event->width || height != event->height) gtk_window_resize(GTK_WINDOW(widget), width, height);
  return FALSE;
}

void Runtime::on_window_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<Runtime*>(data);
  self->window_ = nullptr;
  self->web_view_ = nullptr;
  gtk_main_quit();
}

// A request for a new window that reached the web view: no second window opens, so none escapes
// the policy. A script's window.open of a web, mail or telephone address goes to the system's
// handler under the opener's scope; a link click that the page scripts left alone (middle button,
// Alt or Meta held) is not handed on.
GtkWidget* Runtime::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  auto* self = static_cast<Runtime*>(data);
  if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) return nullptr;
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (uri && *uri && !self->context_->check_open_url(uri)) launch_default_handler(uri, nullptr);
  return nullptr;
}

// The main frame only goes where a page can be shown. A link the page left to the web view whose
// scheme no page is served for (mailto:, tel:, file: ...) is ignored, so the client stays in
// place instead of turning into an error page.
gboolean Runtime::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  gchar* scheme = uri ? g_uri_parse_scheme(uri) : nullptr;
  static constexpr std::string_view shown[] = {"app", "http", "https", "about", "data", "blob"};
  bool ok = scheme && std::find(std::begin(shown), std::end(shown), lower(scheme)) != std::end(shown);
  g_free(scheme);
  if (ok) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean Runtime::on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request) || WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request))
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
  return TRUE;
}

gboolean Runtime::on_show_notification(WebKitWebView*, WebKitNotification* notification, gpointer data) {
  static_cast<Runtime*>(data)->notifications_.show(notification);
  return TRUE;
}

void Runtime::on_initialize_notification_permissions(WebKitWebContext* ctx, gpointer) {
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(kOrigin);
  GList* allowed = g_list_append(nullptr, origin);
  webkit_web_context_initialize_notification_permissions(ctx, allowed, nullptr);
  g_list_free(allowed);
  webkit_security_origin_unref(origin);
}

void Runtime::on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* self = static_cast<Runtime*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::string request_path = path ? path : "/";
  g_object_ref(request);

  if (origin_of(uri) != kOrigin) {
    finish_request(request, 404, "text/plain; charset=utf-8", std::string("not found"), {});
    return;
  }
  if (auto command = self->context_->bridge_command(request_path)) {
    self->handle_bridge_request(request, std::move(*command));
    g_object_unref(request);
    return;
  }
  // Decompressing a large script must not hold up the main loop.
  const ContextPort* context = self->context_.get();
  run_in_background([context, request, request_path] {
    ServedResponse served = context->serve(request_path);
    run_on_main([request, served = std::move(served)]() mutable {
      std::vector<std::pair<std::string, std::string>> headers;
      if (served.content_security_policy) headers.emplace_back("Content-Security-Policy", *served.content_security_policy);
      finish_request(request, served.status, served.content_type, std::move(served.body), headers);
    });
  });
}

Caller Runtime::caller_of(WebKitURISchemeRequest* request, const std::map<std::string, std::string>& headers) const {
  Caller caller;
  WebKitWebView* sender = webkit_uri_scheme_request_get_web_view(request);
  const WindowConfig& spec = context_->window();
  if (sender && sender == web_view_) {
    caller.window_label = spec.label;
    caller.webview_label = spec.label;
  }
  const char* page = sender ? webkit_web_view_get_uri(sender) : nullptr;
  caller.main_frame_url = page ? page : "";
  // WebKit sends no Origin header on a same-origin POST to this scheme (a cross-origin one always
  // carries it); the Referer, which the bridge always sends for same-origin requests and a page
  // cannot forge, then names the requesting document.
  if (auto origin = headers.find("origin"); origin != headers.end()) {
    caller.origin_header = origin->second;
  } else if (auto referer = headers.find("referer"); referer != headers.end()) {
    if (std::string from = origin_of(referer->second.c_str()); !from.empty()) caller.origin_header = from;
  }
  return caller;
}

void Runtime::handle_bridge_request(WebKitURISchemeRequest* request, std::string command) {
  Reply reply(std::make_shared<BridgeReply>(request));
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (!method || g_ascii_strcasecmp(method, "POST") != 0) {
    reply.fail("bridge requests are POST requests");
    return;
  }
  auto headers = request_headers(request);
  CommandDecision decision = context_->check_command(command, caller_of(request, headers));
  if (!decision.allowed) {
    reply.fail(decision.refusal);
    return;
  }

  Invocation invocation;
  invocation.command = command;
  if (auto type = headers.find("content-type"); type != headers.end()) invocation.content_type = lower(type->second);
  invocation.headers = std::move(headers);
  invocation.reply = std::move(reply);
  auto* pending = new Invocation(std::move(invocation));
  read_body(request, [this, pending](std::optional<std::string> body) {
    std::unique_ptr<Invocation> owned(pending);
    if (!body) return owned->reply.fail("the request body could not be read");
    owned->body = std::move(*body);
    dispatch(std::move(*owned));
  });
}

void Runtime::dispatch(Invocation invocation) {
  const std::string& command = invocation.command;
  constexpr std::string_view plugin_prefix = "plugin:";
  if (command.rfind(plugin_prefix, 0) == 0) {
    auto bar = command.find('|');
    std::string service = command.substr(plugin_prefix.size(), bar == std::string::npos ? std::string::npos : bar - plugin_prefix.size());
    if (bar != std::string::npos) invocation.service_command = command.substr(bar + 1);
    for (auto& s : services_) {
      if (s->name() == service) {
        s->handle(std::move(invocation));
        return;
      }
    }
    handle_core(std::move(invocation));
    return;
  }
  // The application defines no commands of its own.
  invocation.reply.fail("command " + command + " not found");
}

// The runtime's core commands that this shell gives a meaning; every other granted core command
// answers with an error instead of acting.
void Runtime::handle_core(Invocation invocation) {
  const std::string& command = invocation.command;
  auto quoted = [](const std::string& text) { return nlohmann::json(text).dump(); };
  if (command == "plugin:app|name") return invocation.reply.ok(quoted(context_->product_name()));
  if (command == "plugin:app|version") return invocation.reply.ok(quoted(context_->version()));
  if (command == "plugin:app|identifier") return invocation.reply.ok(quoted(context_->identifier()));
  if (command == "plugin:resources|close") {
    auto args = nlohmann::json::parse(invocation.body, nullptr, false);
    const nlohmann::json* rid = args.is_object() && args.contains("rid") ? &args["rid"] : nullptr;
    if (!rid || !rid->is_number_unsigned() || rid->get<std::uint64_t>() > UINT32_MAX)
      return invocation.reply.fail("invalid args `rid` for command `close`");
    if (!resources_.close(rid->get<std::uint32_t>()))
      return invocation.reply.fail("resource id " + std::to_string(rid->get<std::uint64_t>()) + " is invalid");
    return invocation.reply.ok("null");
  }
  invocation.reply.fail(command + " is not available in this shell");
}

#ifdef ORVANTI_WITH_AUTOMATION
void Runtime::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* self = static_cast<Runtime*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, self->context_->product_name().c_str());
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(&Runtime::on_automation_create_web_view), self);
}

WebKitWebView* Runtime::on_automation_create_web_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<Runtime*>(data)->web_view_;
}

void Runtime::on_view_close(WebKitWebView*, gpointer data) {
  auto* self = static_cast<Runtime*>(data);
  if (self->window_) gtk_widget_destroy(self->window_);
}
#endif

Builder& Builder::plugin(std::unique_ptr<Service> service) {
  services_.push_back(std::move(service));
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  hook_ = std::move(hook);
  return *this;
}

#ifdef ORVANTI_WITH_AUTOMATION
Builder& Builder::automation(bool on) {
  automation_ = on;
  return *this;
}
#endif

std::variant<std::unique_ptr<App>, RuntimeError> Builder::build(std::unique_ptr<ContextPort> context) {
  auto runtime = std::make_unique<Runtime>(std::move(context), std::move(services_), std::move(hook_), automation_);
  if (auto error = runtime->initialise()) return RuntimeError{*error};
  return std::unique_ptr<App>(std::move(runtime));
}

}  // namespace orvanti::runtime
