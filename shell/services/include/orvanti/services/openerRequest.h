#pragma once
// How the opener service reads its requests: the address of "plugin:opener|open_url" and the
// paths of "plugin:opener|reveal_item_in_dir". Plain functions, tested without a window.
#include <string>
#include <variant>
#include <vector>

#include "orvanti/services/requestError.h"

namespace orvanti::services {

struct OpenUrlRequest {
  std::string url;
  bool names_program = false;  // `with` was given: refused after the scope check
};
// {"url": "...", "with": null | absent}
std::variant<OpenUrlRequest, RequestError> open_url_request_from_body(const std::string& body);
// Naming a program to open the address with would let the page start any program.
inline constexpr const char* kChosenProgramRefusal = "opening an address with a chosen program is not allowed";

// {"path": "..."} and/or {"paths": ["...", ...]}: every path named, in that order.
std::variant<std::vector<std::string>, RequestError> reveal_paths_from_body(const std::string& body);

}  // namespace orvanti::services
