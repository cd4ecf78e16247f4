#pragma once
// The bridge's command grammar, "plugin:<service>|<name>", read in one place: by the runtime to
// route a request, by the command check for the service's scope, and by the permission generator
// for the grants' keys. Header-only, so the build-time generator uses it without the context.
#include <optional>
#include <string>
#include <string_view>

namespace orvanti::context {

struct CommandName {
  std::string service;  // "fs" for "plugin:fs|write_file"
  std::string name;     // "write_file"
  bool operator==(const CommandName&) const = default;
};

inline constexpr std::string_view kPluginPrefix = "plugin:";

// The service and command of a key, or none when it is not of the form "plugin:<service>|<name>"
// with both parts non-empty. The name is everything after the first "|".
inline std::optional<CommandName> parse_command_name(std::string_view command) {
  if (!command.starts_with(kPluginPrefix)) return std::nullopt;
  command.remove_prefix(kPluginPrefix.size());
  const auto bar = command.find('|');
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == command.size()) return std::nullopt;
  return CommandName{std::string(command.substr(0, bar)), std::string(command.substr(bar + 1))};
}

inline std::string command_key(std::string_view service, std::string_view name) {
  return std::string(kPluginPrefix) + std::string(service) + "|" + std::string(name);
}

}  // namespace orvanti::context
