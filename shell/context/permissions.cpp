/*
 * Turns the raw tables of config::permission_manifests() into a ManifestMap and resolves
 * permission references against it. build_permission_manifests copies the raw text into owned
 * strings and parses scope entries from JSON on the way, so a malformed scope or an unknown
 * platform name throws while the map is built. expand then walks a reference depth first through
 * sets down to permissions. Its results point into the map, which must outlive them. ByteOrder
 * fixes the key order of the maps and so the member order of the JSON that ScopeValue writes.
 */
#include "context/permissions.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "config/permissions/permissionData.hpp"

namespace orvanti::context {
namespace {

ScopeValue from_json(const nlohmann::json& j) {
  ScopeValue v;
  switch (j.type()) {
    // A new ScopeValue already holds std::monostate, the variant's first alternative, which stands
    // for null.
    case nlohmann::json::value_t::null: break;
    case nlohmann::json::value_t::boolean: v.value = j.get<bool>(); break;
    case nlohmann::json::value_t::number_integer: v.value = j.get<std::int64_t>(); break;
    // The parser reports non-negative integers as unsigned, so 1 arrives here while -2 takes the
    // case above. Values up to 9223372036854775807 stay integers; 9223372036854775808 and up
    // become doubles and may lose low digits.
    case nlohmann::json::value_t::number_unsigned: {
      const auto u = j.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(INT64_MAX)) v.value = static_cast<double>(u);
      else v.value = static_cast<std::int64_t>(u);
      break;
    }
    case nlohmann::json::value_t::number_float: v.value = j.get<double>(); break;
    case nlohmann::json::value_t::string: v.value = j.get<std::string>(); break;
    case nlohmann::json::value_t::array: {
      ScopeValue::List list;
      for (const auto& e : j) list.push_back(from_json(e));
      v.value = std::move(list);
      break;
    }
    case nlohmann::json::value_t::object: {
      ScopeValue::Map map;
      for (auto it = j.begin(); it != j.end(); ++it) map.emplace(it.key(), from_json(it.value()));
      v.value = std::move(map);
      break;
    }
    default: throw std::invalid_argument("unsupported JSON value in a scope entry");
  }
  return v;
}

// Recurses through lists and maps. ordered_json keeps insertion order, so object members come out
// as the Map iterates them.
nlohmann::ordered_json to_json_value(const ScopeValue& v) {
  return std::visit(
      [](const auto& x) -> nlohmann::ordered_json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
        else if constexpr (std::is_same_v<T, double>) {
          // dump() would write infinity or NaN as null, silently changing the value.
          if (!std::isfinite(x)) throw std::invalid_argument("a scope number that is not finite has no JSON form");
          return x;
        } else if constexpr (std::is_same_v<T, ScopeValue::List>) {
          auto arr = nlohmann::ordered_json::array();
          for (const auto& e : x) arr.push_back(to_json_value(e));
          return arr;
        } else if constexpr (std::is_same_v<T, ScopeValue::Map>) {
          auto obj = nlohmann::ordered_json::object();
          for (const auto& [k, e] : x) obj[k] = to_json_value(e);
          return obj;
        } else {
          return x;
        }
      },
      v.value);
}

std::vector<std::string> strings(config::StringList list) { return {list.begin(), list.end()}; }

std::vector<ScopeValue> scope_entries(config::StringList list) {
  std::vector<ScopeValue> out;
  for (std::string_view text : list) out.push_back(ScopeValue::from_json_text(text));
  return out;
}

// The match is exact: "macOS" is accepted, "macos" throws.
Platform platform_of(std::string_view name) {
  if (name == "windows") return Platform::Windows;
  if (name == "linux") return Platform::Linux;
  if (name == "macOS") return Platform::MacOS;
  if (name == "android") return Platform::Android;
  if (name == "iOS") return Platform::IOS;
  throw std::invalid_argument("unknown platform");
}

PermissionSetDef set_of(const config::RawSet& raw) {
  return {std::string(raw.identifier), std::string(raw.description), strings(raw.members)};
}

// `plugin` is the manifest in which an unqualified reference is looked up; a qualified one
// replaces it. A permission reached by two routes is added twice.
void expand_into(const ManifestMap& manifests, std::string plugin, std::string_view reference,
                 std::vector<ExpandedPermission>& out, int depth) {
  // The first reference has depth 0, so nine levels are looked up; what was collected before the
  // limit stays in `out`.
  if (depth > 8) return;  // the sets nest two levels; a deeper chain would be a cycle
  const QualifiedId q = split_qualified(reference);
  if (q.plugin) plugin = std::string(*q.plugin);
  auto m = manifests.find(plugin);
  if (m == manifests.end()) return;
  const PermissionManifest& manifest = m->second;
  const PermissionSetDef* set = nullptr;
  // "default" is tested first and leads only to the default set. For other identifiers a
  // permission wins over a set of the same name.
  if (q.identifier == "default") set = manifest.default_set ? &*manifest.default_set : nullptr;
  else if (const PermissionDef* p = manifest.find_permission(q.identifier)) {
    out.push_back({plugin, p});
    return;
  } else set = manifest.find_set(q.identifier);
  if (!set) return;
  // Each member gets its own copy of `plugin`, so a member such as "core:path:default" changes the
  // manifest for its own subtree and not for its siblings.
  for (const std::string& member : set->permissions) expand_into(manifests, plugin, member, out, depth + 1);
}

}  // namespace

bool ByteOrder::operator()(std::string_view a, std::string_view b) const noexcept {
  const std::size_t n = std::min(a.size(), b.size());
  // An empty view may have a null data pointer, which memcmp must not be given even for zero
  // bytes.
  if (n != 0) {
    const int c = std::memcmp(a.data(), b.data(), n);  // memcmp compares as unsigned bytes
    if (c != 0) return c < 0;
  }
  // "core" against "core:app" ties on 4 bytes, then 4 < 8 decides. Equal keys give false both
  // ways, as std::map requires.
  return a.size() < b.size();
}

ScopeValue ScopeValue::from_json_text(std::string_view json) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(json.begin(), json.end());
  } catch (const nlohmann::json::exception& e) {
    // Turns the library's own exception into the one type the header promises; empty text ends
    // here too.
    throw std::invalid_argument(e.what());
  }
  return from_json(j);
}

std::string ScopeValue::to_json() const { return to_json_value(*this).dump(); }

const ScopeValue* ScopeValue::get(std::string_view key) const noexcept {
  const auto* map = std::get_if<Map>(&value);
  if (!map) return nullptr;
  // The transparent ByteOrder lets find take the view itself, so no temporary string is allocated
  // in this noexcept function.
  auto it = map->find(key);
  return it == map->end() ? nullptr : &it->second;
}

const std::string* ScopeValue::as_string() const noexcept { return std::get_if<std::string>(&value); }

const PermissionDef* PermissionManifest::find_permission(std::string_view id) const noexcept {
  auto it = permissions.find(id);
  return it == permissions.end() ? nullptr : &it->second;
}

const PermissionSetDef* PermissionManifest::find_set(std::string_view id) const noexcept {
  auto it = permission_sets.find(id);
  return it == permission_sets.end() ? nullptr : &it->second;
}

QualifiedId split_qualified(std::string_view reference) noexcept {
  // Plugin keys contain colons themselves, so the last one is the separator. Both parts are views
  // into `reference` and are valid only as long as its text. ":x" yields an empty plugin key, not
  // an absent one.
  const auto colon = reference.rfind(':');
  if (colon == std::string_view::npos) return {std::nullopt, reference};
  return {reference.substr(0, colon), reference.substr(colon + 1)};
}

static std::string dashed(std::string_view command) {
  std::string s(command);
  std::replace(s.begin(), s.end(), '_', '-');
  return s;
}
std::string allow_permission_id(std::string_view command) { return "allow-" + dashed(command); }
std::string deny_permission_id(std::string_view command) { return "deny-" + dashed(command); }

std::vector<ExpandedPermission> expand(const ManifestMap& manifests, std::string_view plugin,
                                       std::string_view reference) {
  std::vector<ExpandedPermission> out;
  expand_into(manifests, std::string(plugin), reference, out, 0);
  return out;
}

ManifestMap build_permission_manifests() {
  ManifestMap manifests;
  for (const config::RawManifest& raw : config::permission_manifests()) {
    PermissionManifest m;
    if (raw.has_default_set) m.default_set = set_of(raw.default_set);
    for (const config::RawPermission& rp : raw.permissions) {
      PermissionDef p;
      p.identifier = std::string(rp.identifier);
      p.commands_allow = strings(rp.commands_allow);
      p.commands_deny = strings(rp.commands_deny);
      // The has_ flags keep "absent" apart from "present but empty": without the flag the optional
      // stays empty, with it an empty list becomes an empty vector.
      if (rp.has_scope_allow) p.scope_allow = scope_entries(rp.scope_allow);
      if (rp.has_scope_deny) p.scope_deny = scope_entries(rp.scope_deny);
      if (rp.has_platforms) {
        std::vector<Platform> platforms;
        for (std::string_view name : rp.platforms) platforms.push_back(platform_of(name));
        p.platforms = std::move(platforms);
      }
      // The pair builds its key before its value, so the identifier is copied before `p` is moved
      // from. emplace keeps the first entry when an identifier repeats.
      m.permissions.emplace(p.identifier, std::move(p));
    }
    for (const config::RawSet& rs : raw.sets) m.permission_sets.emplace(std::string(rs.identifier), set_of(rs));
    manifests.emplace(std::string(raw.key), std::move(m));
  }
  return manifests;
}

}  // namespace orvanti::context
