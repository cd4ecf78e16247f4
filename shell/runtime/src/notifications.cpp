/*
 * Passes a web notification on to the system in bounded form and takes it back when the page's one
 * closes. show() first asks the rate limit, then trims the text, records it if asked to, and only
 * then needs the GApplication, which registered() creates at most once. initialise() has to come
 * before the first show(), because the identifier is read at that single attempt.
 */
#include "notifications.h"

#include <cstdio>

#include "context/notifications.hpp"

namespace orvanti::runtime {

namespace {

// What the "closed" handler needs later. It belongs to the signal connection, which deletes it;
// the application is only borrowed.
struct Shown {
  GApplication* application;
  std::string id;
};

}  // namespace

SystemNotifications::~SystemNotifications() {
  if (application_) g_object_unref(application_);
}

void SystemNotifications::initialise(const std::string& identifier, bool record) {
  identifier_ = identifier;
  record_ = record;
}

// Registered on the first notification, so a start that shows none pays nothing for it.
bool SystemNotifications::registered() {
  if (!tried_) {
    // Set before the attempt, so an invalid identifier or a failed registration is not tried again
    // with each notification.
    tried_ = true;
    if (g_application_id_is_valid(identifier_.c_str())) {
      application_ = g_application_new(identifier_.c_str(), G_APPLICATION_NON_UNIQUE);
      registered_ = g_application_register(application_, nullptr, nullptr);
    }
  }
  return registered_;
}

void SystemNotifications::show(WebKitNotification* notification) {
  if (!rate_.admit(std::chrono::steady_clock::now())) {
    // Not shown: the page hears that it closed, once WebKit is done handing it over.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) {
          // The reference taken when this was queued keeps the notification alive until here, and
          // is dropped when the idle source goes.
          webkit_notification_close(WEBKIT_NOTIFICATION(data));
          return G_SOURCE_REMOVE;
        },
        g_object_ref(notification), g_object_unref);
    return;
  }
  const char* title = webkit_notification_get_title(notification);
  const char* body = webkit_notification_get_body(notification);
  const char* tag = webkit_notification_get_tag(notification);
  // The getters may give null, which a string cannot be built from, so an absent text becomes an
  // empty one.
  const context::NotificationContent content =
      context::bounded_notification(title ? title : "", body ? body : "", tag ? tag : "");
  std::string id = context::notification_id(content.tag, ++serial_);

  // Comes before the registration check, so a notification is recorded even where it cannot be
  // shown.
  if (record_) {
    std::string line = context::notification_record_line(content.title, content.body, content.tag);
    if (std::FILE* file = std::fopen(std::string(context::kNotificationRecordFile).c_str(), "a")) {
      std::fwrite(line.data(), 1, line.size(), file);
      std::fclose(file);
    }
  }
  if (!registered()) return;

  GNotification* shown = g_notification_new(content.title.c_str());
  if (!content.body.empty()) g_notification_set_body(shown, content.body.c_str());
  g_application_send_notification(application_, id.c_str(), shown);
  g_object_unref(shown);
  // A notification the page closes (or replaces) leaves the system's list too.
  g_signal_connect_data(notification, "closed",
                        G_CALLBACK(+[](WebKitNotification*, gpointer data) {
                          auto* s = static_cast<Shown*>(data);
                          // Withdraws by the same id the notification was sent under; another id
                          // would leave it in the system's list.
                          g_application_withdraw_notification(s->application, s->id.c_str());
                        }),
                        new Shown{application_, std::move(id)},
                        [](gpointer data, GClosure*) { delete static_cast<Shown*>(data); }, GConnectFlags(0));
}

}  // namespace orvanti::runtime
