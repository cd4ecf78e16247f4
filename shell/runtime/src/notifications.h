#pragma once
// The page's web notifications, shown as system notifications through GLib. The test build also
// records each one where the end-to-end tests read it, since no notification daemon runs there.
#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <string>

#include "context/notifications.hpp"

namespace orvanti::runtime {

class SystemNotifications {
 public:
  SystemNotifications() = default;
  SystemNotifications(const SystemNotifications&) = delete;
  SystemNotifications& operator=(const SystemNotifications&) = delete;
  ~SystemNotifications();

  // Notifications are sent as the application `identifier`; without a session bus they are still
  // recorded, only not shown.
  void initialise(const std::string& identifier, bool record);
  // The web view's "show-notification": shown within the rate and size bounds, and withdrawn when
  // the page closes it.
  void show(WebKitNotification* notification);

 private:
  bool registered();

  std::string identifier_;
  GApplication* application_ = nullptr;
  bool tried_ = false;
  bool registered_ = false;
  bool record_ = false;
  std::uint64_t serial_ = 0;
  context::NotificationRate rate_;
};

}  // namespace orvanti::runtime
