#pragma once
// System notifications raised by the page through the web Notification API.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvanti::context {

// What a page notification shows, made fit for the system's notification list: well-formed UTF-8
// (anything else becomes U+FFFD), each character that acts on the text around it (controls,
// bidirectional formatting, line separators) replaced with U+FFFD, except that the body keeps
// its line breaks and tabs and line breaks of the title become spaces; title and body cut at
// their limits with "…". A tag longer than its limit is replaced by "sha256:" and its digest,
// so that tags stay apart without a long id.
inline constexpr std::size_t kNotificationTitleLimit = 200;  // characters
inline constexpr std::size_t kNotificationBodyLimit = 2000;  // characters
inline constexpr std::size_t kNotificationTagLimit = 256;    // bytes
struct NotificationContent {
  std::string title;
  std::string body;
  std::string tag;
  bool operator==(const NotificationContent&) const = default;
};
NotificationContent bounded_notification(std::string_view title, std::string_view body, std::string_view tag);

// How many notifications a page may raise: kNotificationBurst at once, then one more every
// kNotificationInterval. The rest are not shown, so a page cannot flood the system's list.
inline constexpr std::size_t kNotificationBurst = 10;
inline constexpr std::chrono::milliseconds kNotificationInterval{1000};
class NotificationRate {
 public:
  bool admit(std::chrono::steady_clock::time_point now);

 private:
  std::size_t available_ = kNotificationBurst;
  std::chrono::steady_clock::time_point refilled_{};
  bool started_ = false;
};

// The id a notification is shown under: a page notification with a tag replaces the one shown
// before under the same tag; one without a tag gets an id of its own.
std::string notification_id(std::string_view tag, std::uint64_t serial);

// One line of the notification record the test build keeps (JSON, ending in a newline):
// {"title":…,"body":…,"tag":…}. Text that is not UTF-8 is replaced, never dropped.
std::string notification_record_line(std::string_view title, std::string_view body, std::string_view tag);

// Where the test build appends that record, relative to the process's working folder.
inline constexpr std::string_view kNotificationRecordFile = "orvanti-notifications.jsonl";

}  // namespace orvanti::context
