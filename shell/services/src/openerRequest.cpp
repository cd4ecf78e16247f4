/*
 * Turns the JSON bodies of the opener's two commands into checked values or a refusal text,
 * without judging whether an address or path is allowed.
 */
#include "orvanti/services/openerRequest.h"

#include <nlohmann/json.hpp>

namespace orvanti::services {

std::variant<OpenUrlRequest, RequestError> open_url_request_from_body(const std::string& body) {
  // With exceptions off, malformed JSON yields a discarded value, which is not an object and so is
  // refused below.
  auto args = nlohmann::json::parse(body, nullptr, false);
  if (!args.is_object() || !args.contains("url") || !args["url"].is_string())
    return RequestError{"invalid args `url` for command `open_url`"};
  OpenUrlRequest request;
  request.url = args["url"].get<std::string>();
  // A null "with" counts as absent; any other value, even a non-string, counts as naming a
  // program.
  request.names_program = args.contains("with") && !args["with"].is_null();
  return request;
}

std::variant<std::vector<std::string>, RequestError> reveal_paths_from_body(const std::string& body) {
  auto args = nlohmann::json::parse(body, nullptr, false);
  std::vector<std::string> paths;
  if (args.is_object() && args.contains("path") && args["path"].is_string()) paths.push_back(args["path"]);
  if (args.is_object() && args.contains("paths") && args["paths"].is_array())
    for (const auto& p : args["paths"])
      if (p.is_string()) paths.push_back(p);
  if (paths.empty()) return RequestError{"invalid args `path` for command `reveal_item_in_dir`"};
  return paths;
}

}  // namespace orvanti::services
