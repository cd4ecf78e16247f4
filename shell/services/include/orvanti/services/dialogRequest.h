#pragma once
// How the dialog service reads "plugin:dialog|save": {"options": {"title": ..., "defaultPath": ...}}.
// A plain function, tested without a window.
#include <optional>
#include <string>

namespace orvanti::services {

struct SaveRequest {
  std::string title;                          // "" for the system's own title
  std::optional<std::string> suggested_name;  // a bare name; the folder is the system's choice
};
// Arguments that are not readable give the defaults: the dialog still opens.
SaveRequest save_request_from_body(const std::string& body);

}  // namespace orvanti::services
