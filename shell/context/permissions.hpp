#pragma once
// The permission model: one manifest per plugin key, describing permissions and sets. The
// manifests grant nothing; the grants in force are those of commandCheck.hpp.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvanti::context {

// Byte-wise order, the shorter key first where one begins the other ("core" < "core:app").
struct ByteOrder {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept;
};
template <class V>
using OrderedMap = std::map<std::string, V, ByteOrder>;

// null, boolean, number (signed 64-bit integer or finite double), string, list, map.
struct ScopeValue {
  using List = std::vector<ScopeValue>;
  using Map = OrderedMap<ScopeValue>;
  std::variant<std::monostate, bool, std::int64_t, double, std::string, List, Map> value;

  bool operator==(const ScopeValue&) const = default;
  static ScopeValue from_json_text(std::string_view json);  // throws std::invalid_argument
  std::string to_json() const;                               // non-finite doubles are not valid
  const ScopeValue* get(std::string_view key) const noexcept;  // a map's member
  const std::string* as_string() const noexcept;
};

enum class Platform { Windows, Linux, MacOS, Android, IOS };

struct PermissionDef {
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> commands_allow;
  std::vector<std::string> commands_deny;
  std::optional<std::vector<ScopeValue>> scope_allow;
  std::optional<std::vector<ScopeValue>> scope_deny;
  std::optional<std::vector<Platform>> platforms;  // absent: every platform
  std::optional<std::uint64_t> version;             // never zero when present
};

struct PermissionSetDef {
  std::string identifier;
  std::string description;
  std::vector<std::string> permissions;  // members, in the manifest's own order
};

struct PermissionManifest {
  std::optional<PermissionSetDef> default_set;
  OrderedMap<PermissionDef> permissions;
  OrderedMap<PermissionSetDef> permission_sets;
  std::optional<std::string> global_scope_schema;  // JSON text; absent everywhere here

  const PermissionDef* find_permission(std::string_view id) const noexcept;
  const PermissionSetDef* find_set(std::string_view id) const noexcept;  // named sets only
};

using ManifestMap = OrderedMap<PermissionManifest>;

// "core:path:default" -> {"core:path", "default"}; an identifier without ":" has no plugin key.
struct QualifiedId {
  std::optional<std::string_view> plugin;
  std::string_view identifier;
};
QualifiedId split_qualified(std::string_view reference) noexcept;

// "allow-" / "deny-" + the command with "_" -> "-".
std::string allow_permission_id(std::string_view command);
std::string deny_permission_id(std::string_view command);

// The expansion of a permission or set reference (qualified, or local to `plugin`), down to
// permissions, in member order. Unknown references expand to nothing.
struct ExpandedPermission {
  std::string plugin;
  const PermissionDef* permission;
};
std::vector<ExpandedPermission> expand(const ManifestMap& manifests, std::string_view plugin,
                                       std::string_view reference);

// The manifests compiled from shell/config/permissions, "core" first and "opener" last.
ManifestMap build_permission_manifests();

}  // namespace orvanti::context
