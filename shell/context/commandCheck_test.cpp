#include "context/commandCheck.hpp"
#include "context/bridgeRequest.hpp"

#include <gtest/gtest.h>

namespace orvanti::context {
namespace {

// The granted commands for the window `main`, by service, as the grants were published.
const std::vector<std::pair<std::string, std::vector<std::string>>> kGranted = {
    {"app", {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "supports_multiple_windows",
             "toolkit_version", "version"}},
    {"dialog", {"save"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"fs", {"open", "write", "write_file"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
              "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
              "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
              "set_text", "text"}},
    {"opener", {"open_url", "reveal_item_in_dir"}},
    {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
    {"resources", {"close"}},
    {"tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
              "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
              "set_visible"}},
    {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window", {"activity_name", "available_monitors", "current_monitor", "cursor_position", "get_all_windows",
                "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable",
                "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
                "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point",
                "outer_position", "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "theme",
                "title"}},
};

std::vector<std::string> granted_keys() {
  std::vector<std::string> out;
  for (const auto& [service, commands] : kGranted)
    for (const auto& c : commands) out.push_back("plugin:" + service + "|" + c);
  return out;
}

const PermissionTable& table() {
  static const PermissionTable t(build_permission_manifests(), build_resolved_grants());
  return t;
}

TEST(ResolvedGrants, ExactlyTheNinetyEightCommandsInKeyOrder) {
  const auto& grants = table().grants();
  std::vector<std::string> keys;
  for (const auto& [k, list] : grants.allowed_commands) {
    keys.push_back(k);
    ASSERT_EQ(list.size(), 1u) << k;
    const CommandGrant& g = list[0];
    EXPECT_EQ(g.context, ExecutionContext::Local);
    ASSERT_EQ(g.windows.size(), 1u);
    EXPECT_EQ(g.windows[0].text(), "main");
    EXPECT_TRUE(g.webviews.empty());
    EXPECT_FALSE(g.scope_id);
  }
  EXPECT_EQ(keys, granted_keys());
  EXPECT_EQ(keys.size(), 98u);
  EXPECT_TRUE(grants.denied_commands.empty());
  EXPECT_TRUE(grants.command_scope.empty());
  EXPECT_FALSE(grants.has_app_acl);
  // the runtime-version command sorts between these two
  auto it = grants.allowed_commands.find("plugin:app|toolkit_version");
  ASSERT_NE(it, grants.allowed_commands.end());
  EXPECT_EQ(std::prev(it)->first, "plugin:app|supports_multiple_windows");
  EXPECT_EQ(std::next(it)->first, "plugin:app|version");
}

TEST(CommandCheck, AllGrantedCommandsPassForMainFromTheOwnOrigin) {
  for (const auto& key : granted_keys()) {
    const CommandCheckResult r = table().check_command(key, "main", "main", RequestOrigin::Local());
    EXPECT_TRUE(r.allowed) << key;
    ASSERT_EQ(r.grants.size(), 1u);
    EXPECT_TRUE(r.error.empty());
  }
}

TEST(CommandCheck, RefusalsCarryTheExactText) {
  struct Case {
    std::string command, window;
    RequestOrigin origin;
  };
  const std::vector<Case> cases = {
      {"plugin:dialog|message", "main", RequestOrigin::Local()},
      {"plugin:dialog|open", "main", RequestOrigin::Local()},
      {"plugin:window|close", "main", RequestOrigin::Local()},
      {"plugin:window|set_title", "main", RequestOrigin::Local()},
      {"plugin:fs|read_file", "main", RequestOrigin::Local()},
      {"plugin:opener|open_path", "main", RequestOrigin::Local()},
      {"plugin:log|log", "main", RequestOrigin::Local()},
      {"plugin:app|exit", "main", RequestOrigin::Local()},
      {"plugin:Window|title", "main", RequestOrigin::Local()},       // another case
      {"plugin:window|Title", "main", RequestOrigin::Local()},
      {"plugin:core:window|title", "main", RequestOrigin::Local()},  // manifest key for service name
      {"plugin:window|title|x", "main", RequestOrigin::Local()},     // trailing part
      {"plugin:window|title ", "main", RequestOrigin::Local()},
      {"plugin:window|title", "Main", RequestOrigin::Local()},       // another window
      {"plugin:window|title", "main2", RequestOrigin::Local()},
      {"plugin:window|title", "", RequestOrigin::Local()},
      {"plugin:dialog|save", "main", RequestOrigin::Remote("https://evil.example/")},
      {"plugin:fs|write_file", "main", RequestOrigin::Remote("app://localhost.evil/")},
      {"plugin:", "main", RequestOrigin::Local()},
      {std::string("plugin:fs|write_file\0", 21), "main", RequestOrigin::Local()},
  };
  for (const auto& c : cases) {
    const CommandCheckResult r = table().check_command(c.command, c.window, "main", c.origin);
    EXPECT_FALSE(r.allowed) << c.command << " from " << c.window;
    EXPECT_EQ(r.error, "Command " + c.command + " not allowed by ACL");
    EXPECT_TRUE(r.grants.empty());
  }
  EXPECT_EQ(acl_refusal_text("plugin:dialog|message"), "Command plugin:dialog|message not allowed by ACL");
}

TEST(CommandCheck, NonPluginCommandsAreCheckedOnlyForRemotePages) {
  EXPECT_TRUE(table().check_command("my_command", "main", "main", RequestOrigin::Local()).allowed);
  const auto remote = table().check_command("my_command", "main", "main", RequestOrigin::Remote("https://x/"));
  EXPECT_FALSE(remote.allowed);
  EXPECT_EQ(remote.error, "Command my_command not allowed by ACL");
  // the further pieces of a body too: a remote page holds no upload slot
  const std::string piece(kUploadPieceCommand);
  EXPECT_TRUE(table().check_command(piece, "main", "main", RequestOrigin::Local()).allowed);
  EXPECT_EQ(table().check_command(piece, "main", "main", RequestOrigin::Remote("https://x/")).error,
            "Command __upload_piece__ not allowed by ACL");
  EXPECT_TRUE(table().check_command(kChannelFetchCommand, "other", "other", RequestOrigin::Remote("https://x/")).allowed);
}

TEST(CommandCheck, AdmittedGrantsAndScopesAreCopies) {
  const CommandCheckResult r = table().check_command("plugin:opener|open_url", "main", "main", RequestOrigin::Local());
  ASSERT_TRUE(r.allowed);
  ASSERT_TRUE(r.service_scope);
  EXPECT_EQ(*r.service_scope, *table().grants().service_scope("opener"));
  EXPECT_NE(&*r.service_scope, table().grants().service_scope("opener"));
  EXPECT_FALSE(table().check_command("plugin:fs|write_file", "main", "main", RequestOrigin::Local()).service_scope);
}

TEST(CommandCheck, DeniedCommandsWinForTheirContext) {
  ResolvedGrants g;
  CommandGrant local;
  local.windows = {*LabelPattern::compile("*")};
  g.allowed_commands["plugin:x|y"] = {local};
  g.denied_commands["plugin:x|y"] = {local};
  EXPECT_FALSE(g.find_grants("plugin:x|y", "main", "main", RequestOrigin::Local()));
  CommandGrant remote;
  remote.context = ExecutionContext::Remote;
  remote.remote_url = LabelPattern::compile("https://ok.example/*");
  remote.webviews = {*LabelPattern::compile("view-[0-9]")};
  g.allowed_commands["plugin:x|z"] = {remote};
  EXPECT_TRUE(g.find_grants("plugin:x|z", "any", "view-3", RequestOrigin::Remote("https://ok.example/page")));
  EXPECT_FALSE(g.find_grants("plugin:x|z", "any", "view-x", RequestOrigin::Remote("https://ok.example/page")));
  EXPECT_FALSE(g.find_grants("plugin:x|z", "any", "view-3", RequestOrigin::Remote("https://bad.example/")));
  EXPECT_FALSE(g.find_grants("plugin:x|z", "any", "view-3", RequestOrigin::Local()));
}

// The refusal text of the opener's rule, or none when it hands the address on.
std::optional<std::string> refusal_of(const std::variant<UrlToOpen, std::string>& decision) {
  if (auto* refusal = std::get_if<std::string>(&decision)) return *refusal;
  return std::nullopt;
}

TEST(OpenerScope, OnlyTheFourSchemes) {
  const CommandCheckResult r = table().check_command("plugin:opener|open_url", "main", "main", RequestOrigin::Local());
  ASSERT_TRUE(r.allowed);
  for (const char* ok : {"https://example.com/a?b#c", "http://127.0.0.1:8730/x", "mailto:someone@example.com",
                         "tel:+8612345", "http://[::1]/", "https://user@example.com/", "http://example.com:8080",
                         "https://例子.中国/路径?q=值", "https://%65xample.com/", "http://127.0.0.1:/", "https://a_b.example/"})
    EXPECT_EQ(refusal_of(check_open_url(r, ok)), std::nullopt) << ok;
  for (const char* bad : {"file:///etc/passwd", "ftp://example.com", "javascript:alert(1)", "HTTPS://example.com",
                          "Mailto:x", " https://example.com", "https:/example.com", "data:text/html,x", "",
                          // a web address without a host
                          "http://", "https://", "http:///etc/passwd", "https://:443/x", "http://user@/x", "https://?q",
                          // control characters anywhere in the address
                          "https://example.com/a\nb", "https://example.com/\r\nSet-Cookie: x", "https://exa\tmple.com/",
                          "mailto:a@example.com\n", "tel:+86\x7f" "1",
                          // hosts that a browser's parser does not read as one
                          "http://[]/", "http:// /", "https://%20/", "https://exa mple.com/", "http://[::1/",
                          "http://1.2.3.256/", "https://example.com:65536/", "https://example.com:8o/",
                          // Unicode controls and bidirectional formatting, and bytes that are not UTF-8
                          "https://example.com/\u202Egpj.exe", "https://example.com/\u0085x", "https://example.com/\u2066",
                          "mailto:a\u200F@example.com", "https://example.com/\xff"}) {
    EXPECT_EQ(refusal_of(check_open_url(r, bad)), "Not allowed to open url " + std::string(bad)) << bad;
  }
  const std::string with_nul("https://example.com/\0.png", 24);
  EXPECT_EQ(refusal_of(check_open_url(r, with_nul)), "Not allowed to open url " + with_nul);
  // without an admitting scope nothing opens
  EXPECT_EQ(refusal_of(check_open_url(CommandCheckResult{}, "https://example.com")), "Not allowed to open url https://example.com");
  // a deny entry wins over an allow entry
  CommandCheckResult denied = r;
  denied.service_scope->deny.push_back(ScopeValue::from_json_text(R"({"url":"https://blocked.example/*"})"));
  EXPECT_EQ(refusal_of(check_open_url(denied, "https://blocked.example/x")), "Not allowed to open url https://blocked.example/x");
  EXPECT_EQ(refusal_of(check_open_url(denied, "https://fine.example/x")), std::nullopt);
}

// The system's handler gets the address as a browser reads it and writes it out again, never the
// page's text: a host the international-name mapping rewrites is handed on rewritten, and what
// would read one way here and another way to the handler or the user is refused.
TEST(OpenerScope, HandsOnTheAddressAsABrowserReadsIt) {
  const CommandCheckResult r = table().check_command("plugin:opener|open_url", "main", "main", RequestOrigin::Local());
  ASSERT_TRUE(r.allowed);
  struct Case {
    const char* url;
    const char* handed;  // nullptr: refused
  };
  const Case cases[] = {
      // invisible characters in the host, the path, the query or the fragment, also percent-encoded
      {"https://\u200Bexample.com/", nullptr},
      {"https://example.com/\u200C", nullptr},
      {"https://example.com/a\u200Db", nullptr},
      {"https://\uFEFFexample.com/", nullptr},
      {"https://ex\u00ADample.com/", nullptr},
      {"https://example.com/\u2060x", nullptr},
      {"https://example.com/\u180Ex", nullptr},
      {"https://example.com/\U000E0041", nullptr},
      {"https://ex\u034Fample.com/", nullptr},
      {"https://example.com/\u3164\uFFA0\u115F", nullptr},
      {"https://example.com/\U0001D173", nullptr},
      {"https://\u200B@example.com/", nullptr},
      {"https://user:p%E2%80%8Bw@example.com/", nullptr},
      {"https://example.com/%e2%80%8b", nullptr},
      {"https://%E2%80%8Bexample.com/", nullptr},
      {"https://example.com/%E2%80%8B", nullptr},
      {"https://example.com/?q=%c2%ad", nullptr},
      {"https://example.com/#%EF%BB%BF", nullptr},
      {"mailto:a\u200B@example.com", nullptr},
      {"tel:+86\u00AD123", nullptr},
      {"tel:+86%E2%81%A0123", nullptr},
      // the replacement character, as written and percent-encoded
      {"https://example.com/\uFFFD", nullptr},
      {"https://example.com/%EF%BF%BD", nullptr},
      {"https://%EF%BF%BD.example/", nullptr},
      // punycode that decodes to no name
      {"https://xn--/", nullptr},
      {"https://xn--a.com/", nullptr},
      {"https://XN--FSQU00A.com/", "https://xn--fsqu00a.com/"},
      // punycode whose name holds an invisible character (U+200C after a virama, which IDNA admits)
      {"https://xn--11b2ezcs70k.com/", nullptr},
      // hosts the mapping rewrites: handed on as rewritten, or refused when it makes them no host
      {"https://example.com\u3002evil/", "https://example.com.evil/"},
      {"https://example.com\uFF0Eevil/", "https://example.com.evil/"},
      {"https://example.com\uFF61evil/", "https://example.com.evil/"},
      {"https://example.com\uFF0Fevil/", nullptr},
      {"https://example.com%2Fevil/", nullptr},
      {"https://\uFF45\uFF58\uFF41\uFF4D\uFF50\uFF4C\uFF45.com/", "https://example.com/"},
      {"https://%ef%bc%85/", nullptr},
      {"https://EXAMPLE.com/", "https://example.com/"},
      {"https://%65xample.com/", "https://example.com/"},
      {"https://例子.中国/路径?q=值", "https://xn--fsqu00a.xn--fiqs8s/%E8%B7%AF%E5%BE%84?q=%E5%80%BC"},
      {"http://0x7f.1/", "http://127.0.0.1/"},
      {"http://[0:0::1]/", "http://[::1]/"},
      {"http://[::ffff:127.0.0.1]/", "http://[::ffff:7f00:1]/"},
      {"http://[fe80::1%25eth0]/", nullptr},
      {"http://127.1/", "http://127.0.0.1/"},
      {"http://1.2.3.4.5/", nullptr},
      {"https://1.2.3.4.0/", nullptr},  // five parts, the last zero: no IPv4 address at all
      {"https://[::1.2.3.256]/", nullptr},  // an embedded IPv4 part above a byte
      // ports: 0 names none; leading zeros and the default port are written out as a browser does
      {"https://example.com:0/", nullptr},
      {"https://example.com:000/", nullptr},
      {"http://[::1]:0/", nullptr},
      {"https://example.com:65536/", nullptr},
      {"https://example.com:99999999999999999999/", nullptr},
      {"https://example.com:65535/", "https://example.com:65535/"},
      {"http://example.com:00000000080/", "http://example.com/"},
      {"https://example.com:00000000080/", "https://example.com:80/"},
      {"https://example.com:443/x", "https://example.com/x"},
      {"http://example.com:8080", "http://example.com:8080/"},
      {"http://127.0.0.1:/", "http://127.0.0.1/"},
      // a backslash: a browser reads "\" as "/" (host example.com), a handler may not (host evil.com)
      {"https://example.com\\@evil.com/", nullptr},
      {"https://example.com/a\\b", nullptr},
      {"mailto:a\\b@example.com", nullptr},
      // an encoded backslash is no separator: the host is evil.com, read so by everyone
      {"https://example.com%5C@evil.com/", "https://example.com%5C@evil.com/"},
      // more slashes before the host than two: a browser takes the first segment for the host
      {"https:///example.com/", nullptr},
      // paths, queries and fragments in their written-out form
      {"https://example.com/a/../b/./c", "https://example.com/b/c"},
      {"https://example.com/%2e%2E/x", "https://example.com/x"},
      {"https://example.com/a b\"<>`{}", "https://example.com/a%20b%22%3C%3E%60%7B%7D"},
      {"https://example.com/?a b'\"", "https://example.com/?a%20b%27%22"},
      {"https://example.com/#a b", "https://example.com/#a%20b"},
      {"https://example.com/ ", "https://example.com/"},
      {"https://user:pa:ss@example.com/", "https://user:pa%3Ass@example.com/"},
      {"https://a@b@example.com/", "https://a%40b@example.com/"},
      // mail and telephone addresses have no host: read and written out as a browser does
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      {"mailto:张三@例子.中国?subject=你好 world",
       "mailto:%E5%BC%A0%E4%B8%89@%E4%BE%8B%E5%AD%90.%E4%B8%AD%E5%9B%BD?subject=%E4%BD%A0%E5%A5%BD%20world"},
      {"tel:+86 10 1234 5678", "tel:+86 10 1234 5678"},
      {"tel:+8612345", "tel:+8612345"},
      {"tel:+1-555-0100", "tel:+1-555-0100"},
      {"mailto:a@ex%C2%ADample.com", nullptr},
  };
  for (const auto& c : cases) {
    auto decision = check_open_url(r, c.url);
    if (!c.handed) {
      EXPECT_EQ(refusal_of(decision), "Not allowed to open url " + std::string(c.url)) << c.url;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<UrlToOpen>(decision)) << c.url << ": " << *refusal_of(decision);
    EXPECT_EQ(std::get<UrlToOpen>(decision).url, c.handed) << c.url;
  }
}

TEST(OpenerScope, ServiceScopeEntriesInOrder) {
  const ScopeGrant* s = table().grants().service_scope("opener");
  ASSERT_NE(s, nullptr);
  std::vector<std::string> urls;
  for (const ScopeValue& e : s->allow) {
    ASSERT_NE(e.get("url"), nullptr);
    urls.push_back(*e.get("url")->as_string());
    EXPECT_EQ(std::get<ScopeValue::Map>(e.value).size(), 1u);
  }
  EXPECT_EQ(urls, (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
  EXPECT_TRUE(s->deny.empty());
  EXPECT_EQ(table().grants().service_scope("fs"), nullptr);
  EXPECT_EQ(table().grants().service_scope("__app-acl__"), nullptr);
  EXPECT_EQ(service_name_of("plugin:opener|open_url"), "opener");
  EXPECT_EQ(service_name_of("my_command"), "__app-acl__");
}

TEST(LabelPatterns, WildcardRows) {
  struct Case {
    std::string pattern, text;
    bool match;
  };
  const std::vector<Case> cases = {
      {"main", "main", true},     {"main", "Main", false},    {"main", "main2", false}, {"main", "mai", false},
      {"*", "", true},            {"*", "a/b", true},         {"m*n", "main", true},    {"m*n", "mains", false},
      {"?ain", "main", true},     {"?ain", "ain", false},     {"[mn]ain", "nain", true}, {"[!m]ain", "main", false},
      {"[a-c]x", "bx", true},     {"[a-c]x", "dx", false},    {"[]]", "]", true},       {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbY", false},   {"https://*", "https://x/y", true},                  {"*.*", "abc", false},
      {"a**b", "ab", true},
  };
  for (const auto& c : cases) EXPECT_EQ(wildcard_match(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
  EXPECT_FALSE(LabelPattern::compile("[abc"));
  EXPECT_TRUE(LabelPattern::compile("main"));
  // long hostile inputs stay linear-ish and answer
  EXPECT_FALSE(wildcard_match(std::string(200, '*') + "b", std::string(20000, 'a')));
}

// A plain recursive matcher as the reference for the linear one, over small random cases.
bool reference_match(std::string_view p, std::string_view t) {
  if (p.empty()) return t.empty();
  if (p[0] == '*') return reference_match(p.substr(1), t) || (!t.empty() && reference_match(p, t.substr(1)));
  if (t.empty()) return false;
  if (p[0] == '?') return reference_match(p.substr(1), t.substr(1));
  if (p[0] == '[') {
    const auto close = p.find(']', 2);
    if (close != std::string_view::npos) {
      std::string_view cls = p.substr(1, close - 1);
      const bool neg = cls[0] == '!';
      if (neg) cls.remove_prefix(1);
      const bool in = cls.find(t[0]) != std::string_view::npos;
      return in != neg && reference_match(p.substr(close + 1), t.substr(1));
    }
  }
  return p[0] == t[0] && reference_match(p.substr(1), t.substr(1));
}

TEST(LabelPatterns, AgreesWithAReferenceMatcher) {
  const std::vector<std::string> pieces = {"a", "b", "*", "?", "[ab]", "[!a]", "[b]"};
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  for (int i = 0; i < 20000; ++i) {
    std::string pat, text;
    for (int n = next() % 6; n > 0; --n) pat += pieces[next() % pieces.size()];
    for (int n = next() % 7; n > 0; --n) text += "ab"[next() % 2];
    ASSERT_EQ(wildcard_match(pat, text), reference_match(pat, text)) << pat << " ~ " << text;
  }
}

TEST(RequestOrigins, DecidedByTheShell) {
  EXPECT_TRUE(classify_request_origin("app://localhost", "app://localhost/index.html").local);
  EXPECT_TRUE(classify_request_origin("app://localhost", "app://localhost").local);
  const RequestOrigin other_frame = classify_request_origin("app://localhost", "https://evil.example/x");
  EXPECT_FALSE(other_frame.local);
  EXPECT_EQ(other_frame.url, "https://evil.example/x");
  EXPECT_FALSE(classify_request_origin("https://evil.example", "app://localhost/").local);
  EXPECT_FALSE(classify_request_origin(std::nullopt, "app://localhost/").local);
  EXPECT_FALSE(classify_request_origin("app://localhost", "app://localhost.evil/").local);
  // the caller's origin is the app's only when it is exactly the app's
  EXPECT_FALSE(classify_request_origin("app://localhost.evil", "app://localhost/").local);
  EXPECT_FALSE(classify_request_origin("app://localhost:8080", "app://localhost/index.html").local);
  EXPECT_FALSE(classify_request_origin("null", "about:blank").local);
}

}  // namespace
}  // namespace orvanti::context
