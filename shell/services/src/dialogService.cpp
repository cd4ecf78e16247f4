// The dialog service: the system's save dialog, and the page script that replaces alert and
// confirm with the message box command (which the grants refuse).
#include <gtk/gtk.h>

#include "context/bridgeRequest.hpp"
#include "orvanti/services/dialogRequest.h"
#include "orvanti/services/fsRequest.h"
#include "orvanti/services/services.h"

namespace orvanti::services {

namespace {

// confirm answers false at once: the message box is refused, and a promise returned in its place
// would count as true in `if (confirm(...))`.
constexpr const char* kDialogScript = R"JS((function () {
  'use strict';
  var bridge = window.__ORVANTI_BRIDGE__;
  window.alert = function (message) {
    bridge.invoke('plugin:dialog|message', { message: String(message) });
  };
  window.confirm = function (message) {
    bridge.invoke('plugin:dialog|message', { message: String(message), buttons: 'OkCancel' })
      .catch(function () {});
    return false;
  };
})();
)JS";

// What one open dialog needs until the user answers. save allocates it and hands it to GTK as a
// raw signal argument; on_save_response takes it back and frees it. It holds its own share of the
// admitted paths, so they outlive the service if need be.
struct PendingSave {
  runtime::Reply reply;
  std::shared_ptr<AdmittedPaths> admitted;
};

class DialogService final : public runtime::Service {
 public:
  explicit DialogService(std::shared_ptr<AdmittedPaths> admitted) : admitted_(std::move(admitted)) {}

  std::string_view name() const override { return "dialog"; }
  std::string page_script() const override { return kDialogScript; }

  void handle(runtime::Invocation invocation) override {
    if (invocation.service_command == "save") return save(std::move(invocation));
    // The script's own "message" command would end here too, since only "save" is served.
    invocation.reply.fail(context::command_not_found_text(invocation.command));
  }

 private:
  // Returns once the dialog is shown, without blocking the main loop; the reply travels with the
  // PendingSave and is answered from on_save_response.
  void save(runtime::Invocation invocation) {
    const SaveRequest options = save_request_from_body(invocation.body);
    const std::string& title = options.title;

    // A null title or button label leaves GTK its default. The reference returned here is ours
    // until on_save_response drops it.
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(title.empty() ? nullptr : title.c_str(),
                                                                host_->main_window(), GTK_FILE_CHOOSER_ACTION_SAVE,
                                                                nullptr, nullptr);
    GtkFileChooser* file_chooser = GTK_FILE_CHOOSER(chooser);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    gtk_file_chooser_set_do_overwrite_confirmation(file_chooser, TRUE);
    if (options.suggested_name) gtk_file_chooser_set_current_name(file_chooser, options.suggested_name->c_str());

    auto* request = new PendingSave{std::move(invocation.reply), admitted_};
    g_signal_connect(chooser, "response", G_CALLBACK(&DialogService::on_save_response), request);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  }

  static void on_save_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    // Owned again from the first line, so every path frees it; the handler must therefore run just
    // once per dialog.
    std::unique_ptr<PendingSave> request(static_cast<PendingSave*>(data));
    // Cancelling is no failure: the page gets JSON null, while choosing /tmp/a.txt gives the
    // quoted string "/tmp/a.txt".
    std::variant<std::string, FsError> result = std::string("null");
    if (response == GTK_RESPONSE_ACCEPT) {
      if (gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
        result = chosen_path_answer(path);
        // Admitted before the reply goes out, so that a write the page sends on receiving the path
        // finds it there. A path that is not UTF-8 is answered with an error and never admitted.
        if (std::holds_alternative<std::string>(result)) request->admitted->admit(path);
        g_free(path);
      }
    }
    if (auto* error = std::get_if<FsError>(&result)) request->reply.fail(error->message);
    else request->reply.ok(std::get<std::string>(std::move(result)));
    g_object_unref(dialog);
  }

  std::shared_ptr<AdmittedPaths> admitted_;
};

}  // namespace

std::unique_ptr<runtime::Service> dialog_service(std::shared_ptr<AdmittedPaths> admitted) {
  return std::make_unique<DialogService>(std::move(admitted));
}

}  // namespace orvanti::services
