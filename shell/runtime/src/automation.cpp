// The test-only automation build: a WebDriver session drives the one web view, and closing the
// view ends the program.
#include "runtime.h"

namespace orvanti::runtime {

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

}  // namespace orvanti::runtime
