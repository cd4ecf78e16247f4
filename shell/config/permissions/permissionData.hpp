#pragma once
// The permission manifests and resolved grants as constant tables, generated at build time from
// the JSON files of this folder (shell/generators/permissionGen.cpp). Scope entries are kept as
// JSON texts.
#include <span>
#include <string_view>

namespace orvanti::config {

using StringList = std::span<const std::string_view>;

struct RawPermission {
  std::string_view identifier;
  StringList commands_allow;
  StringList commands_deny;
  bool has_scope_allow;
  StringList scope_allow;  // JSON text of each entry
  bool has_scope_deny;
  StringList scope_deny;
  bool has_platforms;
  StringList platforms;  // "windows", "linux", "macOS", "android", "iOS"
};

struct RawSet {
  std::string_view identifier;
  std::string_view description;
  StringList members;
};

struct RawManifest {
  std::string_view key;
  bool has_default_set;
  RawSet default_set;
  std::span<const RawPermission> permissions;  // ascending identifier order
  std::span<const RawSet> sets;                // ascending identifier order
};

struct RawGlobalScope {
  std::string_view service;
  StringList allow;  // JSON text of each entry
  StringList deny;
};

struct RawGrants {
  std::string_view window;  // the window label pattern every grant carries
  StringList commands;      // allowed command keys, ascending byte order
  std::span<const RawGlobalScope> global_scopes;
};

// Ascending plugin-key order, "core" first.
std::span<const RawManifest> permission_manifests() noexcept;
RawGrants resolved_grants() noexcept;

}  // namespace orvanti::config
