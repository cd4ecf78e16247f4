#include "context/notifications.hpp"

#include <nlohmann/json.hpp>

namespace orvanti::context {

std::string notification_id(std::string_view tag, std::uint64_t serial) {
  if (!tag.empty()) return "tag:" + std::string(tag);
  return "notification:" + std::to_string(serial);
}

std::string notification_record_line(std::string_view title, std::string_view body, std::string_view tag) {
  nlohmann::ordered_json record;
  record["title"] = std::string(title);
  record["body"] = std::string(body);
  record["tag"] = std::string(tag);
  return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace orvanti::context
