// Build-time generator of the permission tables: reads the manifest files and the resolved
// grants of this folder, checks them (identifier forms, references, the command rule, the
// grants against the manifests they come from) and writes constant C++ tables.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cLiteral.hpp"
#include "context/commandName.hpp"

using json = nlohmann::ordered_json;

namespace {

[[noreturn]] void die(const std::string& msg) {
  std::cerr << "orvanti_permission_gen: " << msg << "\n";
  std::exit(1);
}

// Byte-wise, shorter first where one key begins the other.
struct ByteOrder {
  bool operator()(const std::string& a, const std::string& b) const {
    const std::size_t n = std::min(a.size(), b.size());
    if (int c = n ? std::memcmp(a.data(), b.data(), n) : 0; c != 0) return c < 0;
    return a.size() < b.size();
  }
};

struct Permission {
  std::string id;
  std::vector<std::string> allow, deny;
  bool has_scope_allow = false, has_scope_deny = false, has_platforms = false;
  std::vector<std::string> scope_allow, scope_deny;  // JSON texts
  std::vector<std::string> platforms;
};

struct Set {
  std::string id, description;
  std::vector<std::string> members;
};

struct Manifest {
  std::string key;
  std::string file;
  bool has_default = false;
  Set default_set;
  std::map<std::string, Permission, ByteOrder> permissions;
  std::map<std::string, Set, ByteOrder> sets;
  std::set<std::string> commands;  // every command allowed or denied by a permission
};

bool words(const std::string& s, char joiner) {
  if (s.empty() || s.front() == joiner || s.back() == joiner) return false;
  char prev = 0;
  for (char c : s) {
    if (c == joiner) {
      if (prev == joiner) return false;
    } else if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)))) {
      return false;
    }
    prev = c;
  }
  return true;
}

std::string dashed(std::string s) {
  std::replace(s.begin(), s.end(), '_', '-');
  return s;
}

std::vector<std::string> string_list(const json& j, const std::string& what) {
  std::vector<std::string> out;
  if (j.is_null()) return out;
  if (!j.is_array()) die(what + " must be a list");
  for (const auto& e : j) {
    if (!e.is_string()) die(what + " must hold texts");
    out.push_back(e.get<std::string>());
  }
  return out;
}

std::vector<std::string> scope_list(const json& j, const std::string& what) {
  if (!j.is_array() || j.empty()) die(what + " must be a non-empty list");
  std::vector<std::string> out;
  for (const auto& e : j) out.push_back(e.dump());
  return out;
}

// Records the commands a permission allows or denies as commands of the manifest.
void note_commands(Manifest& m, const Permission& p) {
  for (const auto* list : {&p.allow, &p.deny})
    for (const auto& c : *list) {
      if (!words(c, '_')) die(m.file + ": bad command name \"" + c + "\"");
      m.commands.insert(c);
    }
}

void add_permission(Manifest& m, Permission p) {
  if (!words(p.id, '-') || p.id == "default") die(m.file + ": bad permission identifier \"" + p.id + "\"");
  note_commands(m, p);
  const std::string id = p.id;
  if (!m.permissions.emplace(id, std::move(p)).second) die(m.file + ": permission \"" + id + "\" given twice");
}

Set read_set(const json& j, const std::string& file) {
  Set s;
  s.id = j.value("identifier", "");
  s.description = j.value("description", "");
  s.members = string_list(j.value("permissions", json()), file + ": members of " + s.id);
  if (!words(s.id, '-') || s.id == "default") die(file + ": bad set identifier \"" + s.id + "\"");
  if (s.members.empty()) die(file + ": set " + s.id + " has no member");
  return s;
}

void add_set(Manifest& m, Set s) {
  const std::string id = s.id;
  if (!m.sets.emplace(id, std::move(s)).second) die(m.file + ": set \"" + id + "\" given twice");
}

Permission read_permission(const json& j, const std::string& file) {
  Permission p;
  p.id = j.value("identifier", "");
  p.allow = string_list(j.value("allow", json()), file + ": " + p.id + " allow");
  p.deny = string_list(j.value("deny", json()), file + ": " + p.id + " deny");
  if (j.contains("scope")) {
    const json& scope = j["scope"];
    if (scope.contains("allow")) {
      p.has_scope_allow = true;
      p.scope_allow = scope_list(scope["allow"], file + ": " + p.id + " scope allow");
    }
    if (scope.contains("deny")) {
      p.has_scope_deny = true;
      p.scope_deny = scope_list(scope["deny"], file + ": " + p.id + " scope deny");
    }
  }
  if (j.contains("platforms")) {
    p.has_platforms = true;
    p.platforms = string_list(j["platforms"], file + ": " + p.id + " platforms");
    if (p.platforms.empty()) die(file + ": " + p.id + " has an empty platforms list");
    for (const auto& t : p.platforms)
      if (t != "windows" && t != "linux" && t != "macOS" && t != "android" && t != "iOS")
        die(file + ": unknown platform " + t);
  }
  return p;
}

// Substitutes "{name}", "{NAME}" (in capitals) and "{name_}" ("-" replaced by "_") in a
// template text.
std::string fill(std::string text, const std::string& name) {
  std::string under = name;
  std::replace(under.begin(), under.end(), '-', '_');
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& [pat, val] :
       {std::pair<std::string, std::string>{"{name_}", under}, {"{NAME}", upper}, {"{name}", name}}) {
    for (std::size_t at; (at = text.find(pat)) != std::string::npos;) text.replace(at, pat.size(), val);
  }
  return text;
}

json fill_json(const json& j, const std::string& name) {
  if (j.is_string()) return fill(j.get<std::string>(), name);
  if (j.is_array()) {
    json out = json::array();
    for (const auto& e : j) out.push_back(fill_json(e, name));
    return out;
  }
  if (j.is_object()) {
    json out = json::object();
    for (auto it = j.begin(); it != j.end(); ++it) out[fill(it.key(), name)] = fill_json(it.value(), name);
    return out;
  }
  return j;
}

json read_json(const std::string& path) {
  std::ifstream in(path);
  if (!in) die("cannot read " + path);
  try {
    return json::parse(in);
  } catch (const std::exception& e) {
    die(path + ": " + e.what());
  }
}

Manifest read_manifest(const std::string& path) {
  const json j = read_json(path);
  Manifest m;
  m.file = path;
  m.key = j.value("key", "");
  if (m.key.empty()) die(path + ": no key");
  // The command rule: an allow and a deny permission for each listed command.
  for (const auto& c : string_list(j.value("commands", json()), path + ": commands")) {
    Permission allow, deny;
    allow.id = "allow-" + dashed(c);
    allow.allow = {c};
    deny.id = "deny-" + dashed(c);
    deny.deny = {c};
    add_permission(m, allow);
    add_permission(m, deny);
  }
  for (const auto& pj : j.value("permissions", json::array())) {
    // An exception to the command rule replaces the permission the rule made.
    if (pj.value("replaces_rule", false)) {
      Permission p = read_permission(pj, path);
      auto it = m.permissions.find(p.id);
      if (it == m.permissions.end()) die(path + ": " + p.id + " replaces no permission of the command rule");
      note_commands(m, p);
      it->second = std::move(p);
      continue;
    }
    add_permission(m, read_permission(pj, path));
  }
  for (const auto& sj : j.value("sets", json::array())) add_set(m, read_set(sj, path));
  // Families: one template instantiated for each name of a list.
  for (const auto& fam : j.value("families", json::array())) {
    // "@list" stands for the named list of the same file.
    std::vector<std::string> names;
    for (const auto& n : string_list(fam.value("names", json()), path + ": family names")) {
      if (n.rfind('@', 0) == 0) {
        const auto listed = string_list(j.value("lists", json::object()).value(n.substr(1), json()), path + ": " + n);
        if (listed.empty()) die(path + ": unknown or empty list " + n);
        names.insert(names.end(), listed.begin(), listed.end());
      } else {
        names.push_back(n);
      }
    }
    for (const auto& name : names) {
      for (const auto& pj : fam.value("permissions", json::array()))
        add_permission(m, read_permission(fill_json(pj, name), path));
      for (const auto& sj : fam.value("sets", json::array())) add_set(m, read_set(fill_json(sj, name), path));
    }
  }
  if (j.contains("default")) {
    m.has_default = true;
    m.default_set.id = "default";
    m.default_set.description = j.value("default_description", "");
    m.default_set.members = string_list(j["default"], path + ": default");
    if (m.default_set.members.empty()) die(path + ": empty default set");
  }
  for (const auto& [id, p] : m.permissions)
    if (m.sets.count(id)) die(path + ": \"" + id + "\" is both a permission and a set");
  return m;
}

using Manifests = std::map<std::string, Manifest, ByteOrder>;

struct Ref {
  std::string plugin, id;
};
Ref resolve_ref(const std::string& plugin, const std::string& ref) {
  const auto colon = ref.rfind(':');
  if (colon == std::string::npos) return {plugin, ref};
  return {ref.substr(0, colon), ref.substr(colon + 1)};
}

// Expands a reference down to permissions, checking that every member exists and that no set
// refers back to itself.
void expand(const Manifests& all, const std::string& plugin, const std::string& ref,
            std::vector<std::pair<std::string, const Permission*>>& out, std::vector<std::string>& stack,
            const std::string& where) {
  const Ref r = resolve_ref(plugin, ref);
  const std::string qualified = r.plugin + ":" + r.id;
  if (std::find(stack.begin(), stack.end(), qualified) != stack.end()) die(where + ": cycle through " + qualified);
  auto m = all.find(r.plugin);
  if (m == all.end()) die(where + ": unknown manifest \"" + r.plugin + "\" in " + ref);
  const Set* set = nullptr;
  if (r.id == "default") {
    if (!m->second.has_default) die(where + ": " + r.plugin + " has no default set");
    set = &m->second.default_set;
  } else if (auto p = m->second.permissions.find(r.id); p != m->second.permissions.end()) {
    out.emplace_back(r.plugin, &p->second);
    return;
  } else if (auto s = m->second.sets.find(r.id); s != m->second.sets.end()) {
    set = &s->second;
  } else {
    die(where + ": unknown permission or set \"" + ref + "\"");
  }
  stack.push_back(qualified);
  for (const auto& member : set->members) expand(all, r.plugin, member, out, stack, where);
  stack.pop_back();
}

std::string service_of(const std::string& key) { return key.rfind("core:", 0) == 0 ? key.substr(5) : key; }

struct Emitter {
  std::ostringstream decls;
  int counter = 0;
  // A named constant array of texts, or an empty span.
  std::string list(const std::vector<std::string>& items) {
    if (items.empty()) return "{}";
    const std::string name = "kList" + std::to_string(counter++);
    decls << "constexpr std::string_view " << name << "[] = {";
    for (std::size_t i = 0; i < items.size(); ++i) decls << (i ? ", " : "") << orvanti::gen::c_literal(items[i]);
    decls << "};\n";
    return name;
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string out_path, grants_path;
  std::vector<std::string> manifest_paths;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) out_path = argv[++i];
    else if (a == "--grants" && i + 1 < argc) grants_path = argv[++i];
    else manifest_paths.push_back(a);
  }
  if (out_path.empty() || grants_path.empty()) die("usage: --out FILE --grants grants.json MANIFEST...");

  Manifests manifests;
  for (const auto& p : manifest_paths) {
    Manifest m = read_manifest(p);
    const std::string key = m.key;
    if (!manifests.emplace(key, std::move(m)).second) die("manifest \"" + key + "\" given twice");
  }
  for (const auto& [key, m] : manifests) {
    std::vector<std::pair<std::string, const Permission*>> sink;
    std::vector<std::string> stack;
    if (m.has_default)
      for (const auto& member : m.default_set.members) expand(manifests, key, member, sink, stack, m.file + " default");
    for (const auto& [id, s] : m.sets)
      for (const auto& member : s.members) expand(manifests, key, member, sink, stack, m.file + " set " + id);
  }

  // The resolved grants.
  json g = read_json(grants_path);
  const std::string window = g.value("window", "");
  if (window.empty()) die("grants: no window");
  const auto commands = string_list(g["commands"], "grants commands");
  for (std::size_t i = 1; i < commands.size(); ++i)
    if (!ByteOrder{}(commands[i - 1], commands[i])) die("grants: commands not in ascending order at " + commands[i]);
  std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>, ByteOrder> global_scopes;
  for (auto it = g["global_scopes"].begin(); it != g["global_scopes"].end(); ++it) {
    std::vector<std::string> allow, deny;
    for (const auto& e : it.value().value("allow", json::array())) allow.push_back(e.dump());
    for (const auto& e : it.value().value("deny", json::array())) deny.push_back(e.dump());
    global_scopes[it.key()] = {allow, deny};
  }
  for (const auto& c : commands) {
    const auto parsed = orvanti::context::parse_command_name(c);
    if (!parsed) die("grants: malformed command key " + c);
    const std::string& service = parsed->service;
    const std::string& name = parsed->name;
    for (const std::string& key : {"core:" + service, service}) {
      auto m = manifests.find(key);
      if (m != manifests.end() && !m->second.commands.count(name))
        die("grants: " + c + " is not a command of the manifest \"" + key + "\"");
    }
  }
  // Where every manifest a grant draws on is present, the grants must be exactly what those
  // grants allow; the written-out table stays the one in force either way.
  const auto granted = string_list(g["granted"], "grants granted");
  const bool derivable = std::all_of(granted.begin(), granted.end(),
                                     [&](const std::string& ref) { return manifests.count(resolve_ref("", ref).plugin) > 0; });
  if (derivable) {
    std::set<std::string, ByteOrder> derived;
    std::map<std::string, std::vector<std::string>, ByteOrder> derived_scopes;
    for (const auto& ref : granted) {
      std::vector<std::pair<std::string, const Permission*>> perms;
      std::vector<std::string> stack;
      expand(manifests, resolve_ref("", ref).plugin, ref, perms, stack, "grants");
      for (const auto& [plugin, p] : perms) {
        for (const auto& c : p->allow) derived.insert(orvanti::context::command_key(service_of(plugin), c));
        if (p->allow.empty() && p->has_scope_allow)
          for (const auto& e : p->scope_allow) derived_scopes[service_of(plugin)].push_back(e);
      }
    }
    if (std::vector<std::string>(derived.begin(), derived.end()) != commands)
      die("grants: the listed commands differ from what the granted permissions allow");
    for (const auto& [svc, entries] : derived_scopes)
      if (global_scopes[svc].first != entries) die("grants: the global scope of " + svc + " differs from its grants");
  }

  Emitter e;
  std::ostringstream body;
  for (const auto& [key, m] : manifests) {
    const std::string tag = std::to_string(e.counter++);
    std::ostringstream perms;
    perms << "constexpr RawPermission kPermissions" << tag << "[] = {\n";
    for (const auto& [id, p] : m.permissions) {
      perms << "    {" << orvanti::gen::c_literal(id) << ", " << e.list(p.allow) << ", " << e.list(p.deny) << ", "
            << (p.has_scope_allow ? "true" : "false") << ", " << e.list(p.scope_allow) << ", "
            << (p.has_scope_deny ? "true" : "false") << ", " << e.list(p.scope_deny) << ", "
            << (p.has_platforms ? "true" : "false") << ", " << e.list(p.platforms) << "},\n";
    }
    perms << "};\n";
    std::ostringstream sets;
    if (!m.sets.empty()) {
      sets << "constexpr RawSet kSets" << tag << "[] = {\n";
      for (const auto& [id, s] : m.sets) sets << "    {" << orvanti::gen::c_literal(id) << ", " << orvanti::gen::c_literal(s.description) << ", " << e.list(s.members) << "},\n";
      sets << "};\n";
    }
    const std::string def_members = e.list(m.default_set.members);
    e.decls << (m.permissions.empty() ? "" : perms.str()) << sets.str();
    body << "    {" << orvanti::gen::c_literal(key) << ", " << (m.has_default ? "true" : "false") << ", {\"default\", "
         << orvanti::gen::c_literal(m.default_set.description) << ", " << def_members << "}, "
         << (m.permissions.empty() ? "{}" : "kPermissions" + tag) << ", " << (m.sets.empty() ? "{}" : "kSets" + tag)
         << "},\n";
  }
  const std::string cmd_list = e.list(commands);
  std::ostringstream scopes;
  for (const auto& [svc, lists] : global_scopes)
    scopes << "    {" << orvanti::gen::c_literal(svc) << ", " << e.list(lists.first) << ", " << e.list(lists.second) << "},\n";

  std::ostringstream out;
  out << "// Generated by orvanti_permission_gen from shell/config/permissions; do not edit.\n"
      << "#include \"config/permissions/permissionData.hpp\"\n\n"
      << "namespace orvanti::config {\nnamespace {\n\n"
      << e.decls.str() << "\n";
  if (!manifests.empty()) out << "constexpr RawManifest kManifests[] = {\n" << body.str() << "};\n\n";
  if (!global_scopes.empty()) out << "constexpr RawGlobalScope kGlobalScopes[] = {\n" << scopes.str() << "};\n\n";
  out << "}  // namespace\n\n"
      << "std::span<const RawManifest> permission_manifests() noexcept { return "
      << (manifests.empty() ? "{}" : "kManifests") << "; }\n\n"
      << "RawGrants resolved_grants() noexcept {\n  return {" << orvanti::gen::c_literal(window) << ", " << cmd_list << ", "
      << (global_scopes.empty() ? "{}" : "kGlobalScopes") << "};\n}\n\n}  // namespace orvanti::config\n";

  std::ofstream f(out_path, std::ios::trunc);
  f << out.str();
  if (!f) die("cannot write " + out_path);
  std::cout << "orvanti_permission_gen: " << manifests.size() << " manifests, " << commands.size()
            << " granted commands" << (derivable ? " (checked against their grants)" : "") << "\n";
  return 0;
}
