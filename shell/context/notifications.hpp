#pragma once
// System notifications raised by the page through the web Notification API.
#include <cstdint>
#include <string>
#include <string_view>

namespace orvanti::context {

// The id a notification is shown under: a page notification with a tag replaces the one shown
// before under the same tag; one without a tag gets an id of its own.
std::string notification_id(std::string_view tag, std::uint64_t serial);

// One line of the notification record the test build keeps (JSON, ending in a newline):
// {"title":…,"body":…,"tag":…}. Text that is not UTF-8 is replaced, never dropped.
std::string notification_record_line(std::string_view title, std::string_view body, std::string_view tag);

// Where the test build appends that record, relative to the process's working folder.
inline constexpr std::string_view kNotificationRecordFile = "orvanti-notifications.jsonl";

}  // namespace orvanti::context
