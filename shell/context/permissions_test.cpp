/*
 * Checks the permission model in two ways: ByteOrder, the identifier rules and JSON conversion on
 * hand-made values, and the manifests built into the program against their expected content. The
 * manifest tests share one map that is built on first use and only read afterwards, so they can
 * run in any order. A change to the dialog, log or opener permissions has to be matched here.
 */
#include "context/permissions.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace orvanti::context {
namespace {

// The static lives until the program exits, so the PermissionDef pointers that expand returns stay
// valid in every test. A build that throws does so inside the calling test, and the next call
// tries again.
const ManifestMap& manifests() {
  static const ManifestMap m = build_permission_manifests();
  return m;
}

std::vector<std::string> ids(const OrderedMap<PermissionDef>& m) {
  std::vector<std::string> out;
  for (const auto& [k, v] : m) {
    // Key and identifier are stored separately, so their agreement is checked here. This has to be
    // EXPECT, because ASSERT needs a function that returns void.
    EXPECT_EQ(k, v.identifier);
    out.push_back(k);
  }
  return out;
}

TEST(ByteOrder, ShorterFirstWhereOneBeginsTheOther) {
  const ByteOrder less;
  EXPECT_TRUE(less("core", "core:app"));
  EXPECT_FALSE(less("core:app", "core"));
  EXPECT_TRUE(less("allow-set-icon", "allow-set-icon-as-template"));
  EXPECT_TRUE(less("allow-", "deny-"));
  EXPECT_TRUE(less("", "a"));
  EXPECT_FALSE(less("a", "a"));
  EXPECT_TRUE(less("Z", "a"));             // bytes, not letters
  // 0xc3 is 195 unsigned but -61 as a signed char, which would sort before "a" (97).
  EXPECT_TRUE(less("a", "\xc3\xa9"));      // bytes compare unsigned
  // The explicit lengths keep the NUL as a byte of the second key; without them both views would
  // end before it and be equal.
  EXPECT_TRUE(less(std::string_view("a\0", 1), std::string_view("a\0", 2)));
  OrderedMap<int> m{{"core:window", 1}, {"core", 2}, {"opener", 3}, {"core:app", 4}, {"fs", 5}};
  std::vector<std::string> keys;
  for (const auto& [k, _] : m) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"core", "core:app", "core:window", "fs", "opener"}));
}

TEST(Manifests, KeysInByteOrderEndingWithOpener) {
  std::vector<std::string> keys;
  for (const auto& [k, m] : manifests()) {
    keys.push_back(k);
    // Stops the test when the set is absent, because the next lines dereference it.
    ASSERT_TRUE(m.default_set) << k;
    EXPECT_EQ(m.default_set->identifier, "default");
    EXPECT_EQ(m.default_set->description, "");
    EXPECT_FALSE(m.default_set->permissions.empty());
    // expand takes "default" to the default set before it looks for a permission, so a permission
    // with that name could not be reached.
    EXPECT_EQ(m.find_permission("default"), nullptr);
    EXPECT_FALSE(m.global_scope_schema);
  }
  ASSERT_FALSE(keys.empty());
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(), ByteOrder{}));
  EXPECT_EQ(keys.back(), "opener");
}

TEST(Manifests, Dialog) {
  const PermissionManifest& d = manifests().at("dialog");
  EXPECT_EQ(ids(d.permissions), (std::vector<std::string>{"allow-ask", "allow-confirm", "allow-message", "allow-open",
                                                           "allow-save", "deny-ask", "deny-confirm", "deny-message",
                                                           "deny-open", "deny-save"}));
  // Three identifiers allow the one command "message", so the command cannot be derived from the
  // identifier here: allow-ask does not name a command "ask".
  for (const char* id : {"allow-ask", "allow-confirm", "allow-message"}) {
    EXPECT_EQ(d.find_permission(id)->commands_allow, std::vector<std::string>{"message"}) << id;
    EXPECT_TRUE(d.find_permission(id)->commands_deny.empty());
  }
  EXPECT_EQ(d.find_permission("deny-confirm")->commands_deny, std::vector<std::string>{"message"});
  EXPECT_TRUE(d.find_permission("deny-confirm")->commands_allow.empty());
  EXPECT_EQ(d.default_set->permissions, (std::vector<std::string>{"allow-message", "allow-save", "allow-open"}));
  EXPECT_TRUE(d.permission_sets.empty());
  EXPECT_EQ(d.find_set("default"), nullptr);
  // Scopes and platforms must be absent, not merely empty. Description and version are fields that
  // build_permission_manifests does not fill.
  for (const auto& [_, p] : d.permissions) {
    EXPECT_FALSE(p.scope_allow);
    EXPECT_FALSE(p.scope_deny);
    EXPECT_FALSE(p.platforms);
    EXPECT_FALSE(p.description);
    EXPECT_FALSE(p.version);
  }
}

TEST(Manifests, LogAndOpener) {
  const PermissionManifest& log = manifests().at("log");
  EXPECT_EQ(ids(log.permissions), (std::vector<std::string>{"allow-log", "deny-log"}));
  EXPECT_EQ(log.default_set->permissions, std::vector<std::string>{"allow-log"});

  const PermissionManifest& op = manifests().at("opener");
  EXPECT_EQ(ids(op.permissions),
            (std::vector<std::string>{"allow-default-urls", "allow-open-path", "allow-open-url",
                                      "allow-reveal-item-in-dir", "deny-open-path", "deny-open-url",
                                      "deny-reveal-item-in-dir"}));
  // This permission carries a scope and no command, while allow-open-url, checked at the end, has
  // no scope of its own. The default set brings the two together.
  const PermissionDef* urls = op.find_permission("allow-default-urls");
  ASSERT_TRUE(urls->scope_allow);
  EXPECT_FALSE(urls->scope_deny);
  EXPECT_TRUE(urls->commands_allow.empty());
  EXPECT_TRUE(urls->commands_deny.empty());
  std::vector<std::string> patterns;
  for (const ScopeValue& v : *urls->scope_allow) {
    const auto& map = std::get<ScopeValue::Map>(v.value);
    // With exactly one member, the JSON text below can be put together from the pattern alone.
    ASSERT_EQ(map.size(), 1u);
    patterns.push_back(*v.get("url")->as_string());
    EXPECT_EQ(v.to_json(), "{\"url\":\"" + patterns.back() + "\"}");  // handed to the service as JSON
  }
  EXPECT_EQ(patterns, (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
  EXPECT_EQ(op.find_permission("allow-reveal-item-in-dir")->commands_allow,
            std::vector<std::string>{"reveal_item_in_dir"});
  EXPECT_FALSE(op.find_permission("allow-open-url")->scope_allow);
}

TEST(Manifests, ExpandingTheOpenerDefaultSet) {
  std::vector<std::string> commands;
  std::vector<std::string> urls;
  // Three permissions result but only two commands, because allow-default-urls contributes its
  // patterns and no command.
  for (const ExpandedPermission& e : expand(manifests(), "opener", "default")) {
    EXPECT_EQ(e.plugin, "opener");
    for (const auto& c : e.permission->commands_allow) commands.push_back(c);
    if (e.permission->scope_allow)
      for (const auto& v : *e.permission->scope_allow) urls.push_back(*v.get("url")->as_string());
  }
  EXPECT_EQ(commands, (std::vector<std::string>{"open_url", "reveal_item_in_dir"}));
  EXPECT_EQ(urls, (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
  // The plugin key in the reference replaces the empty argument.
  EXPECT_EQ(expand(manifests(), "", "opener:default").size(), 3u);
  // An unknown identifier and an unknown plugin key both give an empty result without an
  // exception.
  EXPECT_TRUE(expand(manifests(), "opener", "no-such").empty());
  EXPECT_TRUE(expand(manifests(), "", "nope:default").empty());
}

TEST(Identifiers, CommandRuleAndQualifiedForm) {
  EXPECT_EQ(allow_permission_id("fetch_data_store_identifiers"), "allow-fetch-data-store-identifiers");
  EXPECT_EQ(deny_permission_id("fetch_data_store_identifiers"), "deny-fetch-data-store-identifiers");
  const QualifiedId q = split_qualified("core:path:default");
  // Comparing the optional directly also fails cleanly when it is empty, so no separate check is
  // needed.
  EXPECT_EQ(q.plugin, "core:path");
  EXPECT_EQ(q.identifier, "default");
  EXPECT_FALSE(split_qualified("allow-save").plugin);
  EXPECT_EQ(split_qualified("dialog:allow-save").plugin, "dialog");
}

TEST(ScopeValues, JsonRoundTrip) {
  // The input has "b" before "a" so that the output shows the sorting. The list takes each scalar
  // kind through the conversion, with 1 as an unsigned and -2 as a signed number.
  const ScopeValue v = ScopeValue::from_json_text(R"({"b":[1,-2,2.5,true,null,"x"],"a":{"path":"$HOME/**"}})");
  EXPECT_EQ(v.to_json(), R"({"a":{"path":"$HOME/**"},"b":[1,-2,2.5,true,null,"x"]})");  // keys in byte order
  const auto& list = std::get<ScopeValue::List>(v.get("b")->value);
  EXPECT_EQ(std::get<std::int64_t>(list[1].value), -2);
  EXPECT_EQ(std::get<double>(list[2].value), 2.5);
  EXPECT_THROW(ScopeValue::from_json_text("{"), std::invalid_argument);
  // JSON text cannot spell infinity, so the value is built directly to reach the check in to_json.
  EXPECT_THROW(ScopeValue{std::numeric_limits<double>::infinity()}.to_json(), std::invalid_argument);
}

}  // namespace
}  // namespace orvanti::context
