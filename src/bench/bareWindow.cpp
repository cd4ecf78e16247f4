// The yardstick for the shell's start-up benchmark: a bare WebKitGTK window of the same size that
// loads the same embedded client from the same app scheme, with no bridge, no page scripts, no
// services and no context thread. Accepts --automation so the benchmark can read the page's
// paint timing through WebKitWebDriver, exactly as it does for the shell.
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>
#include <thread>

#include "context/appContext.hpp"
#include "context/serving.hpp"

namespace {

// Points at the static context in main. It is set before the scheme is registered, so a worker
// thread started by on_request finds it filled.
orvanti::context::AppContext* app_context = nullptr;
WebKitWebView* view = nullptr;

// Answers one scheme request from a finished asset and drops the reference that on_request took.
// It runs from the main loop, because WebKitGTK objects must be used on the main thread.
void finish(WebKitURISchemeRequest* request, orvanti::context::ServedAsset asset) {
  auto* body = new std::vector<std::uint8_t>(std::move(asset.body));
  // The bytes are not copied: GBytes points into the heap vector's buffer, and the lambda deletes
  // that vector when the last reference to the bytes goes, which may be after this function has
  // returned.
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, asset.status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, asset.content_type.c_str());
  if (asset.content_security_policy) {
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Security-Policy", asset.content_security_policy->c_str());
    // The response takes ownership of the headers, so they are not freed below, unlike the objects
    // whose own references are released.
    webkit_uri_scheme_response_set_http_headers(response, headers);
  }
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
  g_object_unref(request);
}

void on_request(WebKitURISchemeRequest* request, gpointer) {
  // The answer comes after this callback has returned, so the extra reference keeps the request
  // alive until finish releases it. The path is copied into a string for the same reason.
  g_object_ref(request);
  std::string path = webkit_uri_scheme_request_get_path(request);
  std::thread([request, path] {
    // Looking up the asset runs on the worker, which keeps that work off the main loop.
    auto asset = orvanti::context::serve_asset(app_context->assets, app_context->settings.security, path);
    auto* job = new std::pair<WebKitURISchemeRequest*, orvanti::context::ServedAsset>(request, std::move(asset));
    // Hands the result back to the main loop. G_PRIORITY_DEFAULT ranks it ahead of GTK's redraw
    // and ordinary idle work. The callback frees the job through its unique_ptr, so no destroy
    // function is passed, and G_SOURCE_REMOVE makes it run once.
    g_idle_add_full(G_PRIORITY_DEFAULT, [](gpointer data) -> gboolean {
      std::unique_ptr<std::pair<WebKitURISchemeRequest*, orvanti::context::ServedAsset>> owned(
          static_cast<std::pair<WebKitURISchemeRequest*, orvanti::context::ServedAsset>*>(data));
      finish(owned->first, std::move(owned->second));
      return G_SOURCE_REMOVE;
    }, job, nullptr);
  }).detach();
}

}  // namespace

int main(int argc, char** argv) {
  bool automation = false;
  for (int i = 1; i < argc; ++i) automation |= std::string_view(argv[i]) == "--automation";
  static orvanti::context::AppContext context = orvanti::context::build_app_context(orvanti::context::embedded_asset_table());
  app_context = &context;
  if (!gtk_init_check(nullptr, nullptr)) return 101;

  // A plain web context with its default (persistent) website data, as any bare window has.
  WebKitWebContext* web_context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(web_context, "app", on_request, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  // Marking the scheme as secure stops its pages from counting as insecure content, and the CORS
  // registration lets requests to it follow the cross-origin rules.
  webkit_security_manager_register_uri_scheme_as_secure(security, "app");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
  if (automation) {
    webkit_web_context_set_automation_allowed(web_context, TRUE);
    // The session exists only once the driver connects, so its own handler is attached from inside
    // this one. That handler reads view when the signal fires, not now, while it is still null.
    // The unary plus turns each lambda into the plain function pointer that G_CALLBACK can cast.
    g_signal_connect(web_context, "automation-started", G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
      g_signal_connect(session, "create-web-view", G_CALLBACK(+[](WebKitAutomationSession*, gpointer) { return view; }), nullptr);
    }), nullptr);
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  const orvanti::context::MainWindowSpec& spec = context.settings.main_window();
  gtk_window_set_default_size(GTK_WINDOW(window), static_cast<int>(spec.width), static_cast<int>(spec.height));
  gtk_window_set_title(GTK_WINDOW(window), "bare");
  // Both properties can be set only at construction, hence g_object_new with the properties
  // listed.
  view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "is-controlled-by-automation",
                                      automation ? TRUE : FALSE, nullptr));
  // A close request from the page or the driver destroys the window, whose destroy handler below
  // then ends gtk_main.
  if (automation) g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer w) { gtk_widget_destroy(GTK_WIDGET(w)); }), window);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(view, ("app://localhost/" + spec.url).c_str());
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
