/*
 * Turns the JSON body of a save call into a title and a bare file name. Each field is read by
 * itself, so a value of the wrong type leaves only that field at its default.
 */
#include "orvanti/services/dialogRequest.h"

#include <glib.h>

#include <nlohmann/json.hpp>
#include <string_view>

namespace orvanti::services {

SaveRequest save_request_from_body(const std::string& body) {
  SaveRequest request;
  auto args = nlohmann::json::parse(body, nullptr, false);
  if (!args.is_object() || !args.contains("options") || !args["options"].is_object()) return request;
  const nlohmann::json& options = args["options"];
  if (auto it = options.find("title"); it != options.end() && it->is_string()) request.title = it->get<std::string>();
  if (auto it = options.find("defaultPath"); it != options.end() && it->is_string()) {
    std::string suggested = it->get<std::string>();
    gchar* base = g_path_get_basename(suggested.c_str());
    // GLib's base name is "." for an empty path and "/" for slashes alone.
    if (base && *base && std::string_view(base) != "/" && std::string_view(base) != ".") request.suggested_name = base;
    g_free(base);
  }
  return request;
}

}  // namespace orvanti::services
