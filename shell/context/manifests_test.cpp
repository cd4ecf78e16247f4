// The fourteen permission manifests against the counts and examples they were published with.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "context/commandCheck.hpp"
#include "context/permissions.hpp"

namespace orvanti::context {
namespace {

// The map is built on the first call and lives until the program ends, so every test reads the
// same const object and may hold references and iterators into it.
const ManifestMap& manifests() {
  static const ManifestMap m = build_permission_manifests();
  return m;
}

// Joins the allowed and denied commands of all permissions into one set, so a command counts once
// however many permissions name it: "write_file" in both "allow-write-file" and "deny-write-file"
// of fs adds one.
std::set<std::string> commands_named(const PermissionManifest& m) {
  std::set<std::string> out;
  for (const auto& [_, p] : m.permissions) {
    out.insert(p.commands_allow.begin(), p.commands_allow.end());
    out.insert(p.commands_deny.begin(), p.commands_deny.end());
  }
  return out;
}

// Keeps the order of the entries, because callers compare the result as a list. The size check
// makes an entry fail if it carries a second key beside "path", which the returned strings alone
// would not show.
std::vector<std::string> paths(const std::vector<ScopeValue>& entries) {
  std::vector<std::string> out;
  for (const ScopeValue& v : entries) {
    EXPECT_EQ(std::get<ScopeValue::Map>(v.value).size(), 1u);
    out.push_back(*v.get("path")->as_string());
  }
  return out;
}

// Walks a table with one row for each manifest, checks the row's counts and the rules that hold
// for every permission and set, and adds up totals that are compared after the loop. The totals
// for scopes have no column of their own in the table.
TEST(ManifestCounts, EveryManifest) {
  struct Row {
    std::string key;
    std::size_t commands, permissions, default_members, sets;
  };
  // The rows stand in byte order of their keys because they are compared in sequence with the
  // map's iteration. Mostly there are two permissions for each command, as in core:app with 16 and
  // 32; dialog, fs and opener differ. "core" has no permissions, and its nine default members
  // refer to the nine "core:" manifests below it.
  const std::vector<Row> rows = {
      {"core", 0, 0, 9, 0},           {"core:app", 16, 32, 8, 0},     {"core:event", 4, 8, 4, 0},
      {"core:image", 5, 10, 5, 0},    {"core:menu", 22, 44, 22, 0},   {"core:path", 8, 16, 8, 0},
      {"core:resources", 1, 2, 1, 0}, {"core:tray", 12, 24, 12, 0},   {"core:webview", 18, 36, 4, 0},
      {"core:window", 79, 158, 28, 0}, {"dialog", 3, 10, 3, 0},       {"fs", 27, 136, 3, 155},
      {"log", 1, 2, 1, 0},            {"opener", 3, 7, 3, 0},
  };
  std::vector<std::string> keys;
  for (const auto& [k, _] : manifests()) keys.push_back(k);
  std::vector<std::string> expected_keys;
  for (const Row& r : rows) expected_keys.push_back(r.key);
  EXPECT_EQ(keys, expected_keys);  // "core" first, "opener" last, byte order

  std::size_t permissions = 0, sets = 0, with_scope_allow = 0, with_scope_deny = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    const PermissionManifest& m = manifests().at(r.key);
    EXPECT_EQ(commands_named(m).size(), r.commands);
    EXPECT_EQ(m.permissions.size(), r.permissions);
    // This must be an ASSERT, since the following lines dereference the default set and a missing
    // one has to end the test first.
    ASSERT_TRUE(m.default_set);
    EXPECT_EQ(m.default_set->identifier, "default");
    EXPECT_EQ(m.default_set->description, "");
    EXPECT_EQ(m.default_set->permissions.size(), r.default_members);
    EXPECT_EQ(m.permission_sets.size(), r.sets);
    EXPECT_FALSE(m.global_scope_schema);
    // The default set is held apart in default_set; neither lookup may find it under its own name.
    EXPECT_EQ(m.find_permission("default"), nullptr);
    EXPECT_EQ(m.find_set("default"), nullptr);
    permissions += m.permissions.size();
    sets += m.permission_sets.size();
    for (const auto& [id, p] : m.permissions) {
      EXPECT_EQ(id, p.identifier);
      EXPECT_FALSE(p.description);
      EXPECT_FALSE(p.version);
      if (p.scope_allow) {
        ++with_scope_allow;
        EXPECT_FALSE(p.scope_allow->empty());
      }
      // Platforms and denied scopes go together: a permission with a denied scope names exactly
      // one platform, and any other permission must name none. The two that qualify are the
      // webview data permissions of fs.
      if (p.scope_deny) {
        ++with_scope_deny;
        ASSERT_TRUE(p.platforms);
        EXPECT_EQ(p.platforms->size(), 1u);
      } else {
        EXPECT_FALSE(p.platforms) << id;
      }
    }
    for (const auto& [id, s] : m.permission_sets) {
      EXPECT_EQ(id, s.identifier);
      EXPECT_EQ(m.find_permission(id), nullptr) << id;  // no set bears a permission's identifier
    }
  }
  // These are the sums of the table's columns; all 155 sets come from fs. Of the 76 permissions
  // with an allowed scope, 75 are the "scope-" family of fs checked further down, which leaves one
  // outside it.
  EXPECT_EQ(permissions, 485u);
  EXPECT_EQ(sets, 155u);
  EXPECT_EQ(with_scope_allow, 76u);
  EXPECT_EQ(with_scope_deny, 2u);
}

// Every manifest but dialog, opener and fs follows the command rule without exception.
TEST(ManifestCounts, CommandRuleHoldsWhereItShould) {
  // For each command the two expected identifiers are looked up and must name that command and
  // nothing else, on the right side only.
  for (const char* key : {"core:app", "core:event", "core:image", "core:menu", "core:path", "core:resources",
                          "core:tray", "core:webview", "core:window", "log"}) {
    SCOPED_TRACE(key);
    const PermissionManifest& m = manifests().at(key);
    const auto commands = commands_named(m);
    // Together with the lookups below, this count leaves no room for a permission outside the
    // rule: four commands in core:event mean eight permissions, and the lookups account for all
    // eight.
    EXPECT_EQ(m.permissions.size(), 2 * commands.size());
    std::vector<std::string> order;
    for (const auto& c : commands) {
      const PermissionDef* allow = m.find_permission(allow_permission_id(c));
      const PermissionDef* deny = m.find_permission(deny_permission_id(c));
      // Both pointers are dereferenced right after this, so a missing permission has to stop the
      // test here.
      ASSERT_TRUE(allow && deny) << c;
      EXPECT_EQ(allow->commands_allow, std::vector<std::string>{c});
      EXPECT_TRUE(allow->commands_deny.empty());
      EXPECT_EQ(deny->commands_deny, std::vector<std::string>{c});
      EXPECT_TRUE(deny->commands_allow.empty());
    }
    // all allow permissions first, then the deny permissions, the n-th of each for one command
    auto it = m.permissions.begin();
    // The iterator moves along with i, so it stands on the first "deny-" entry when this loop
    // ends, and the next loop carries on from there to the end of the map.
    for (std::size_t i = 0; i < commands.size(); ++i, ++it) EXPECT_TRUE(it->first.starts_with("allow-"));
    for (; it != m.permissions.end(); ++it) EXPECT_TRUE(it->first.starts_with("deny-"));
  }
}

// Pins single entries and their neighbours, so that a change in the map's ordering shows up even
// where the counts stay the same.
TEST(ManifestExamples, CommandPermissionAndOrdering) {
  const PermissionManifest& app = manifests().at("core:app");
  const PermissionDef& exit = app.permissions.at("allow-exit");
  EXPECT_EQ(exit.commands_allow, std::vector<std::string>{"exit"});
  EXPECT_TRUE(exit.commands_deny.empty());
  EXPECT_FALSE(exit.scope_allow);
  EXPECT_FALSE(exit.scope_deny);
  EXPECT_FALSE(exit.platforms);
  EXPECT_EQ(app.default_set->permissions[2], "allow-toolkit-version");
  const PermissionManifest& menu = manifests().at("core:menu");
  EXPECT_EQ(menu.permissions.begin()->first, "allow-append");
  EXPECT_EQ(std::prev(menu.permissions.end())->first, "deny-text");
  // "allow-text" is the last of the 22 allow entries of core:menu, so the first deny entry must
  // follow it directly.
  EXPECT_EQ(menu.permissions.find("deny-append") , std::next(menu.permissions.find("allow-text")));
  const PermissionManifest& tray = manifests().at("core:tray");
  auto icon = tray.permissions.find("allow-set-icon");
  EXPECT_EQ(std::next(icon)->first, "allow-set-icon-as-template");  // shorter key first
  EXPECT_EQ(std::next(icon, 2)->first, "allow-set-icon-with-as-template");
  const auto& core_default = manifests().at("core").default_set->permissions;
  // Members of a default set keep the order they were listed in. Here "core:path:default" comes
  // first, although the manifest key "core:app" sorts before "core:path".
  EXPECT_EQ(core_default.front(), "core:path:default");
  EXPECT_EQ(core_default.back(), "core:tray:default");
  EXPECT_TRUE(manifests().at("core").permissions.empty());
}

// Expanding the default of "core" has to follow its nine references into the other manifests and
// collect the permissions their own defaults name.
TEST(ManifestExamples, CoreDefaultExpandsToNinetyTwoCommands) {
  std::vector<std::string> commands;
  // Each result carries the manifest key it came from, such as "core:tray", and substr(5) drops
  // the "core:" to give "plugin:tray|" and the command. That holds only while the default of
  // "core" reaches nothing but "core:" manifests.
  for (const ExpandedPermission& e : expand(manifests(), "core", "default"))
    for (const auto& c : e.permission->commands_allow)
      commands.push_back("plugin:" + e.plugin.substr(5) + "|" + c);
  // The list and the set are both checked for 92, so no command is reached twice. The services
  // below add up to the same number: 8 + 4 + 5 + 22 + 8 + 1 + 12 + 4 + 28.
  std::set<std::string> unique(commands.begin(), commands.end());
  EXPECT_EQ(commands.size(), 92u);
  EXPECT_EQ(unique.size(), 92u);
  std::map<std::string, int> per_service;
  // The service name lies between "plugin:", which is seven characters long, and the bar. In
  // "plugin:tray|…" the bar is at 11, so four characters are taken.
  for (const auto& c : unique) per_service[c.substr(7, c.find('|') - 7)]++;
  EXPECT_EQ(per_service, (std::map<std::string, int>{{"app", 8}, {"event", 4}, {"image", 5}, {"menu", 22},
                                                     {"path", 8}, {"resources", 1}, {"tray", 12}, {"webview", 4},
                                                     {"window", 28}}));
}

TEST(ManifestExamples, FileSystemNamedPermissionsAndSets) {
  const PermissionManifest& fs = manifests().at("fs");
  // The allow side also admits "open" and "write", while the deny side below refuses "write_file"
  // alone. Such pairs are why fs is left out of the one-command rule tested above.
  EXPECT_EQ(fs.permissions.at("allow-write-file").commands_allow,
            (std::vector<std::string>{"write_file", "open", "write"}));
  EXPECT_EQ(fs.permissions.at("deny-write-file").commands_deny, std::vector<std::string>{"write_file"});
  EXPECT_EQ(fs.permissions.at("allow-read-text-file-lines").commands_allow,
            (std::vector<std::string>{"read_text_file_lines", "read_text_file_lines_next"}));
  EXPECT_EQ(fs.permissions.at("read-all").commands_allow.size(), 14u);
  EXPECT_EQ(fs.permissions.at("read-files").commands_allow.size(), 11u);
  EXPECT_EQ(fs.permissions.at("read-meta").commands_allow,
            (std::vector<std::string>{"read_dir", "stat", "lstat", "fstat", "exists", "size"}));
  // The bare "scope" permission admits no command and no path, unlike the "scope-" entries that
  // sort after it.
  const PermissionDef& scope = fs.permissions.at("scope");
  EXPECT_TRUE(scope.commands_allow.empty() && scope.commands_deny.empty() && !scope.scope_allow && !scope.platforms);
  // The names look like a pair but are of different kinds: "read-all" is a permission listing 14
  // commands, "write-all" a set of ten permissions. Neither may be found by the other's lookup.
  EXPECT_EQ(fs.find_set("write-all")->permissions.size(), 10u);
  EXPECT_EQ(fs.find_permission("write-all"), nullptr);
  EXPECT_EQ(fs.find_set("read-all"), nullptr);
  // All three members are sets themselves, so expanding this default has to go through a further
  // level before it reaches permissions.
  EXPECT_EQ(fs.default_set->permissions,
            (std::vector<std::string>{"create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"}));
  const PermissionDef& linux_data = fs.permissions.at("deny-webview-data-linux");
  EXPECT_EQ(linux_data.platforms, std::vector<Platform>{Platform::Linux});
  EXPECT_FALSE(linux_data.scope_allow);
  EXPECT_EQ(paths(*linux_data.scope_deny).size(), 9u);
  EXPECT_EQ(paths(*linux_data.scope_deny).front(), "$APPLOCALDATA/CacheStorage/**");
  EXPECT_EQ(paths(*fs.permissions.at("deny-webview-data-windows").scope_deny),
            std::vector<std::string>{"$APPLOCALDATA/EBWebView/**"});

  using V = std::vector<std::string>;
  EXPECT_EQ(fs.find_set("create-app-specific-dirs")->permissions, (V{"allow-mkdir", "scope-app-index"}));
  EXPECT_EQ(fs.find_set("deny-default")->permissions, (V{"deny-webview-data-linux", "deny-webview-data-windows"}));
  EXPECT_EQ(fs.find_set("read-app-specific-dirs-recursive")->permissions,
            (V{"allow-read-dir", "allow-read-file", "allow-read-text-file", "allow-read-text-file-lines",
               "allow-read-text-file-lines-next", "allow-exists", "scope-app-recursive"}));
  // "write-files" is "write-all" without its first member, "allow-mkdir", so nine members remain,
  // in the same order.
  V write_all = fs.find_set("write-all")->permissions;
  EXPECT_EQ(write_all.front(), "allow-mkdir");
  EXPECT_EQ(fs.find_set("write-files")->permissions, V(write_all.begin() + 1, write_all.end()));
  for (const auto& [id, s] : fs.permission_sets) EXPECT_EQ(s.description, "") << id;

  // Only the admitted commands are collected, so the scope permissions and "deny-default" add
  // nothing. "mkdir" comes from the first member and the other six from the reading set, where the
  // set merges "read_text_file_lines_next", named by two permissions.
  std::set<std::string> allowed;
  for (const ExpandedPermission& e : expand(manifests(), "fs", "default"))
    allowed.insert(e.permission->commands_allow.begin(), e.permission->commands_allow.end());
  EXPECT_EQ(allowed, (std::set<std::string>{"mkdir", "read_dir", "read_file", "read_text_file", "read_text_file_lines",
                                            "read_text_file_lines_next", "exists"}));
}

TEST(ManifestExamples, BaseDirectoryScopes) {
  const PermissionManifest& fs = manifests().at("fs");
  std::size_t scope_permissions = 0, entries = 0;
  for (const auto& [id, p] : fs.permissions) {
    // The trailing hyphen keeps out the bare "scope" permission, which has no allowed scope and
    // would fail the assertion below.
    if (!id.starts_with("scope-")) continue;
    ++scope_permissions;
    ASSERT_TRUE(p.scope_allow) << id;
    EXPECT_FALSE(p.scope_deny);
    EXPECT_TRUE(p.commands_allow.empty() && p.commands_deny.empty());
    entries += p.scope_allow->size();
  }
  // There are 25 directory names with three permissions each. Each of the 24 single directories
  // gives 2 + 1 + 2 entries, which makes 120; "app" stands for five directories and gives 10 + 5 +
  // 10, so the sum is 145.
  EXPECT_EQ(scope_permissions, 75u);
  EXPECT_EQ(entries, 145u);
  EXPECT_EQ(paths(*fs.permissions.at("scope-exe").scope_allow), (std::vector<std::string>{"$EXE", "$EXE/*"}));
  EXPECT_EQ(paths(*fs.permissions.at("scope-desktop-index").scope_allow), std::vector<std::string>{"$DESKTOP"});
  EXPECT_EQ(paths(*fs.permissions.at("scope-desktop-recursive").scope_allow),
            (std::vector<std::string>{"$DESKTOP", "$DESKTOP/**"}));
  const auto app = paths(*fs.permissions.at("scope-app").scope_allow);
  ASSERT_EQ(app.size(), 10u);
  EXPECT_EQ(app.front(), "$APPCONFIG");
  EXPECT_EQ(app.back(), "$APPLOG/*");
  EXPECT_EQ(paths(*fs.permissions.at("scope-app-index").scope_allow),
            (std::vector<std::string>{"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"}));
  EXPECT_EQ(paths(*fs.permissions.at("scope-app-recursive").scope_allow).size(), 10u);
  // byte order from "scope" on: "-" sorts before every lower-case letter
  auto it = fs.permissions.find("scope");
  std::vector<std::string> next;
  for (int i = 0; i < 5; ++i, ++it) next.push_back(it->first);
  EXPECT_EQ(next, (std::vector<std::string>{"scope", "scope-app", "scope-app-index", "scope-app-recursive",
                                            "scope-appcache"}));
  // The hyphen also keeps a directory's three permissions together when another name begins the
  // same way: all of "scope-temp" comes before "scope-template".
  EXPECT_EQ(std::next(fs.permissions.find("scope-temp-recursive"))->first, "scope-template");
  EXPECT_EQ(std::next(fs.permissions.find("scope-localdata-recursive"))->first, "scope-log");
}

TEST(ManifestExamples, PerDirectoryAccessSets) {
  const PermissionManifest& fs = manifests().at("fs");
  std::vector<std::string> family;
  for (const auto& [id, s] : fs.permission_sets) {
    // Of the 155 sets this skips the five that do not belong to a directory, which leaves the 150
    // counted after the loop.
    if (!id.starts_with("allow-")) continue;
    family.push_back(id);
    EXPECT_EQ(s.description, "");
    // The two members are read by index below, so their number is asserted first.
    ASSERT_EQ(s.permissions.size(), 2u);
    const std::string& access = s.permissions[0];
    EXPECT_TRUE(access == "read-meta" || access == "read-all" || access == "write-all") << id;
    // The second member is a permission in every set of the family. The first is checked by name
    // only, because "write-all" is a set and find_permission would not find it.
    EXPECT_NE(fs.find_permission(s.permissions[1]), nullptr) << id;
    EXPECT_TRUE(s.permissions[1].starts_with("scope-"));
  }
  EXPECT_EQ(family.size(), 150u);
  const PermissionSetDef& meta = fs.permission_sets.at("allow-app-meta");
  EXPECT_EQ(meta.permissions, (std::vector<std::string>{"read-meta", "scope-app-index"}));
  EXPECT_EQ(fs.permission_sets.at("allow-desktop-read").permissions,
            (std::vector<std::string>{"read-all", "scope-desktop"}));
  EXPECT_EQ(fs.permission_sets.at("allow-temp-read").permissions[1], "scope-temp");
  EXPECT_EQ(fs.permission_sets.at("allow-template-read").permissions[1], "scope-template");
  // The directory name is "download", without an s, and a near miss must find nothing.
  EXPECT_EQ(fs.find_set("allow-downloads-read"), nullptr);
  // a set as the first member: "write-all" in "allow-home-write"
  const PermissionSetDef& home_write = fs.permission_sets.at("allow-home-write");
  EXPECT_EQ(home_write.permissions[0], "write-all");
  EXPECT_NE(fs.find_set("write-all"), nullptr);
  // The nested set is replaced by its ten members, and "scope-home" adds the eleventh.
  EXPECT_EQ(expand(manifests(), "fs", "allow-home-write").size(), 11u);  // ten writing permissions and the scope
  // directory by directory, the six kinds in order; the five other sets after the family
  const std::vector<std::string> first_six = {"allow-app-meta", "allow-app-meta-recursive", "allow-app-read",
                                              "allow-app-read-recursive", "allow-app-write",
                                              "allow-app-write-recursive"};
  EXPECT_EQ(std::vector<std::string>(family.begin(), family.begin() + 6), first_six);
  // Six kinds for each directory put the second directory at index 6.
  EXPECT_EQ(family[6], "allow-appcache-meta");
  EXPECT_EQ(family.back(), "allow-video-write-recursive");
  auto after = std::next(fs.permission_sets.find("allow-video-write-recursive"));
  EXPECT_EQ(after->first, "create-app-specific-dirs");
  EXPECT_EQ(std::next(fs.permission_sets.find("allow-applocaldata-write-recursive"))->first, "allow-applog-meta");
  EXPECT_EQ(std::next(fs.permission_sets.find("allow-temp-write-recursive"))->first, "allow-template-meta");
}

// The two families given as a rule over the base-directory list, restated here from the rule and
// compared entry by entry: 75 scope permissions with 145 entries, 150 sets with 300 members.
TEST(ManifestExamples, FamiliesEqualTheirRule) {
  // Rebuilds every expected identifier and list from the directory names, so that a single wrong
  // entry is found which the samples and counts of the tests above could miss.
  const PermissionManifest& fs = manifests().at("fs");
  const std::vector<std::string> dirs = {"appcache", "appconfig", "appdata",  "applocaldata", "applog",   "audio",
                                         "cache",    "config",    "data",     "desktop",      "document", "download",
                                         "exe",      "font",      "home",     "localdata",    "log",      "picture",
                                         "public",   "resource",  "runtime",  "temp",         "template", "video"};
  const std::vector<std::string> app_vars = {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"};
  using V = std::vector<std::string>;
  // Gives the path variables a directory name stands for: "desktop" becomes "$DESKTOP", while
  // "app" becomes the five application variables and has no "$APP" of its own.
  auto vars_of = [&](const std::string& dir) {
    if (dir == "app") return app_vars;
    std::string upper = dir;
    // std::toupper is defined only for values of unsigned char and EOF, hence the inner cast.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return V{"$" + upper};
  };
  std::vector<std::string> names = {"app"};
  names.insert(names.end(), dirs.begin(), dirs.end());
  std::size_t scope_perms = 0, entries = 0, sets = 0;
  for (const std::string& dir : names) {
    SCOPED_TRACE(dir);
    V plain, index, recursive;
    for (const std::string& v : vars_of(dir)) {
      plain.insert(plain.end(), {v, v + "/*"});
      index.push_back(v);
      recursive.insert(recursive.end(), {v, v + "/**"});
    }
    for (const auto& [id, expected] : std::vector<std::pair<std::string, V>>{
             {"scope-" + dir, plain}, {"scope-" + dir + "-index", index}, {"scope-" + dir + "-recursive", recursive}}) {
      const PermissionDef* p = fs.find_permission(id);
      ASSERT_NE(p, nullptr) << id;
      EXPECT_EQ(p->identifier, id);
      EXPECT_TRUE(p->commands_allow.empty() && p->commands_deny.empty()) << id;
      ASSERT_TRUE(p->scope_allow) << id;
      EXPECT_EQ(paths(*p->scope_allow), expected) << id;
      EXPECT_FALSE(p->scope_deny || p->platforms || p->description || p->version) << id;
      EXPECT_EQ(fs.find_set(id), nullptr) << id;
      ++scope_perms;
      entries += expected.size();
    }
    // The kinds are not uniform: plain "meta" is tied to the index scope, but plain "read" and
    // "write" to the scope that includes the directory's direct contents. For "app" that gives
    // "scope-app-index" against "scope-app".
    const std::vector<std::pair<std::string, V>> kinds = {
        {"meta", {"read-meta", "scope-" + dir + "-index"}},
        {"meta-recursive", {"read-meta", "scope-" + dir + "-recursive"}},
        {"read", {"read-all", "scope-" + dir}},
        {"read-recursive", {"read-all", "scope-" + dir + "-recursive"}},
        {"write", {"write-all", "scope-" + dir}},
        {"write-recursive", {"write-all", "scope-" + dir + "-recursive"}}};
    for (const auto& [kind, members] : kinds) {
      const std::string id = "allow-" + dir + "-" + kind;
      const PermissionSetDef* set = fs.find_set(id);
      ASSERT_NE(set, nullptr) << id;
      EXPECT_EQ(set->identifier, id);
      EXPECT_EQ(set->description, "");
      EXPECT_EQ(set->permissions, members) << id;
      EXPECT_EQ(fs.find_permission(id), nullptr) << id;
      ++sets;
    }
  }
  // 25 names times three permissions and times six sets. These equal the family sizes counted in
  // the manifests by the tests above, so no member of either family lies outside the rule.
  EXPECT_EQ(scope_perms, 75u);
  EXPECT_EQ(entries, 145u);
  EXPECT_EQ(sets, 150u);
}

// The manifests describe; the grants decide. A table without the manifests admits and refuses
// exactly the same requests, and the grants equal what the four granted references allow.
TEST(ManifestsGrantNothing, SameGrantsWithAndWithoutThem) {
  // Both tables receive the same resolved grants and differ only in the manifests, so a difference
  // in any answer below could only come from those.
  const PermissionTable with(build_permission_manifests(), build_resolved_grants());
  const PermissionTable without(ManifestMap{}, build_resolved_grants());
  EXPECT_EQ(with.grants().allowed_commands, without.grants().allowed_commands);
  for (const auto& [key, m] : manifests()) {
    // Commands carry the service name without "core:", so "core:app" gives "plugin:app|…" while
    // "fs" stays as it is.
    const std::string service = key.starts_with("core:") ? key.substr(5) : key;
    for (const auto& c : commands_named(m)) {
      const std::string command = "plugin:" + service + "|" + c;
      // Every command the manifests name is asked for, granted or not, so refusals are compared as
      // well as admissions.
      EXPECT_EQ(with.check_command(command, "main", "main", RequestOrigin::Local()).allowed,
                without.check_command(command, "main", "main", RequestOrigin::Local()).allowed)
          << command;
    }
  }
  std::set<std::string> derived;
  for (const char* ref : {"core:default", "dialog:allow-save", "fs:allow-write-file", "opener:default"}) {
    // The part before the colon selects the manifest and the rest the entry in it:
    // "fs:allow-write-file" yields "plugin:fs|write_file", "plugin:fs|open" and "plugin:fs|write".
    const QualifiedId q = split_qualified(ref);
    for (const ExpandedPermission& e : expand(manifests(), *q.plugin, q.identifier))
      for (const auto& c : e.permission->commands_allow)
        derived.insert("plugin:" + (e.plugin.starts_with("core:") ? e.plugin.substr(5) : e.plugin) + "|" + c);
  }
  std::set<std::string> granted;
  for (const auto& [k, _] : with.grants().allowed_commands) granted.insert(k);
  // Equality works in both directions: a grant that none of the four references explains fails,
  // and so does a referenced command without a grant.
  EXPECT_EQ(derived, granted);
}

}  // namespace
}  // namespace orvanti::context
