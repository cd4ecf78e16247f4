// The opener service: hands web, mail and telephone addresses to the system's handler (under the
// opener's URL scope), shows a saved file in the file manager, and places the link-click script.
#include <gio/gio.h>

#include "context/bridgeRequest.hpp"
#include "orvanti/services/openerRequest.h"
#include "orvanti/services/services.h"

namespace orvanti::services {

namespace {

// Sees every click that bubbles to the window, after the page's own document-level handlers, and
// leaves alone what they already handled.
constexpr const char* kLinkClickScript = R"JS((function () {
  'use strict';
  var bridge = window.__ORVANTI_BRIDGE__;
  var handedOn = { 'http:': true, 'https:': true, 'mailto:': true, 'tel:': true };
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var path = typeof event.composedPath === 'function' ? event.composedPath() : [];
    var link = null;
    for (var i = 0; i < path.length; i++) {
      if (path[i] && path[i].tagName === 'A') { link = path[i]; break; }
    }
    if (!link) return;
    var target = link.getAttribute('target');
    if (target === null) {
      var base = document.querySelector('base[target]');
      target = base ? base.getAttribute('target') : null;
    }
    var href = link.getAttribute('href');
    if (!href) return;
    if (target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    var url;
    try { url = new URL(link.href, document.baseURI); } catch (e) { return; }
    if (!handedOn[url.protocol]) return;
    event.preventDefault();
    bridge.invoke('plugin:opener|open_url', { url: url.href });
  });
})();
)JS";

// Answers `reply` once the system's handler has been asked: null, or the handler's error.
std::function<void(std::optional<std::string>)> answer_when_launched(std::shared_ptr<runtime::Reply> reply) {
  return [reply = std::move(reply)](std::optional<std::string> error) {
    if (error) reply->fail(*error);
    else reply->ok("null");
  };
}

class OpenerService final : public runtime::Service {
 public:
  explicit OpenerService(std::shared_ptr<AdmittedPaths> admitted) : admitted_(std::move(admitted)) {}

  std::string_view name() const override { return "opener"; }
  std::string page_script() const override { return kLinkClickScript; }

  void handle(runtime::Invocation invocation) override {
    if (invocation.service_command == "open_url") return open_url(std::move(invocation));
    if (invocation.service_command == "reveal_item_in_dir") return reveal(std::move(invocation));
    invocation.reply.fail(context::command_not_found_text(invocation.command));
  }

 private:
  void open_url(runtime::Invocation invocation) {
    auto request = open_url_request_from_body(invocation.body);
    if (auto* error = std::get_if<RequestError>(&request)) return invocation.reply.fail(error->message);
    runtime::OpenUrlDecision open = host_->check_open_url(std::get<OpenUrlRequest>(request).url);
    if (!open.url) return invocation.reply.fail(open.refusal);
    if (std::get<OpenUrlRequest>(request).names_program) return invocation.reply.fail(kChosenProgramRefusal);
    host_->launch_uri(*open.url, answer_when_launched(std::make_shared<runtime::Reply>(std::move(invocation.reply))));
  }

  // Only a file the user saved through the dialog is shown; other paths would disclose the disk.
  void reveal(runtime::Invocation invocation) {
    auto named = reveal_paths_from_body(invocation.body);
    if (auto* error = std::get_if<RequestError>(&named)) return invocation.reply.fail(error->message);
    const std::vector<std::string>& paths = std::get<std::vector<std::string>>(named);
    for (const auto& path : paths)
      if (!admitted_->contains(path)) return invocation.reply.fail("forbidden path: " + path);

    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    for (const auto& path : paths) {
      gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
      if (uri) g_variant_builder_add(&uris, "s", uri);
      g_free(uri);
    }
    gchar* folder = g_path_get_dirname(paths.front().c_str());
    gchar* folder_uri = g_filename_to_uri(folder, nullptr, nullptr);
    auto* pending = new RevealRequest{std::make_shared<runtime::Reply>(std::move(invocation.reply)),
                                      folder_uri ? folder_uri : "", host_,
                                      g_variant_ref_sink(g_variant_new("(ass)", &uris, ""))};
    g_free(folder);
    g_free(folder_uri);

    // The freedesktop file-manager interface selects the item; without a file manager on the
    // session bus, the folder is opened with its default handler instead. Connecting to the bus
    // is asynchronous too, so the main loop never waits for it.
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, [](GObject*, GAsyncResult* result, gpointer data) {
      auto* pending = static_cast<RevealRequest*>(data);
      GDBusConnection* bus = g_bus_get_finish(result, nullptr);
      if (!bus) return std::unique_ptr<RevealRequest>(pending)->open_folder();
      g_dbus_connection_call(
          bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
          "ShowItems", pending->arguments, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
          [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<RevealRequest> pending(static_cast<RevealRequest*>(data));
            GError* error = nullptr;
            GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            g_object_unref(source);
            g_clear_error(&error);
            if (!answer) return pending->open_folder();
            g_variant_unref(answer);
            pending->reply->ok("null");
          },
          pending);
    }, pending);
  }

  struct RevealRequest {
    std::shared_ptr<runtime::Reply> reply;
    std::string folder_uri;
    runtime::ServiceHost* host;
    GVariant* arguments;
    ~RevealRequest() { g_variant_unref(arguments); }
    void open_folder() { host->launch_uri(folder_uri, answer_when_launched(reply)); }
  };

  std::shared_ptr<AdmittedPaths> admitted_;
};

}  // namespace

std::unique_ptr<runtime::Service> opener_service(std::shared_ptr<AdmittedPaths> admitted) {
  return std::make_unique<OpenerService>(std::move(admitted));
}

}  // namespace orvanti::services
