/*
 * Checks the policy at two levels: directly, through the directive list, the rendering and the
 * page extension, and end to end, through serve_asset on a fixture asset table. Because the map's
 * iteration order is not fixed, most checks first parse the rendered header back into a sorted map
 * and then compare the sources of a directive in order. The last tests cover the neighbouring
 * pieces the policy relies on: the origin forms derived from a service URL and the per-thread hash
 * keys.
 */
#include "context/csp.hpp"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "context/serving.hpp"
#include "testSupport.hpp"

namespace orvanti::context {
namespace {

// "a b; c d" -> {a: [b], c: [d]}
std::map<std::string, std::vector<std::string>> parse_policy(const std::string& policy) {
  // For "a b; c d" the first separator is at 3, giving "a b"; the scan resumes at 5, takes "c d"
  // up to the end at 8, and stops with i at 10.
  std::map<std::string, std::vector<std::string>> out;
  std::size_t i = 0;
  while (i <= policy.size()) {
    std::size_t end = policy.find("; ", i);
    if (end == std::string::npos) end = policy.size();
    const std::string part = policy.substr(i, end - i);
    // The directive's name is split off as the first word, so the code's own splitter serves for
    // both name and sources.
    auto words = csp_source_list(part);
    EXPECT_FALSE(words.empty());
    const std::string name = words.front();
    words.erase(words.begin());
    // emplace refuses an existing key, which turns a repeated directive into a test failure
    // instead of a silent overwrite.
    EXPECT_TRUE(out.emplace(name, words).second) << "directive twice: " << name;
    i = end + 2;
  }
  return out;
}

// Sets the policy map and leaves the other settings at their defaults, so tests change just the
// field they are about.
SecuritySettings security() {
  SecuritySettings s;
  s.csp = build_csp_map(test::test_origins());
  return s;
}

TEST(Policy, TheEightDirectivesWithTheirSources) {
  const auto dirs = csp_directives(test::test_origins());
  std::vector<std::string> names;
  for (const auto& [n, _] : dirs) names.push_back(n);
  // The list keeps its insertion order, so names can be compared as a sequence here; after the
  // map, they can only be looked up.
  EXPECT_EQ(names, (std::vector<std::string>{"connect-src", "default-src", "font-src", "frame-src", "img-src",
                                             "script-src", "style-src", "worker-src"}));
  const auto rendered = parse_policy(render_csp(build_csp_map(test::test_origins())));
  using V = std::vector<std::string>;
  EXPECT_EQ(rendered.at("connect-src"), (V{"'self'", "ipc:", "http://ipc.localhost", "http://127.0.0.1:8730",
                                           "ws://127.0.0.1:8730", "https:", "wss:", "ws://localhost:8001"}));
  EXPECT_EQ(rendered.at("default-src"), (V{"'self'", "ipc:", "http://ipc.localhost"}));
  EXPECT_EQ(rendered.at("font-src"), (V{"'self'", "data:", "https:"}));
  EXPECT_EQ(rendered.at("frame-src"), (V{"https://challenges.example"}));
  EXPECT_EQ(rendered.at("img-src"), (V{"'self'", "data:", "blob:", "https:", "http://127.0.0.1:8730"}));
  EXPECT_EQ(rendered.at("script-src"), (V{"'self'", "'unsafe-eval'", "'wasm-unsafe-eval'", "https://cdn.example",
                                          "https://challenges.example"}));
  EXPECT_EQ(rendered.at("style-src"), (V{"'self'", "'unsafe-inline'"}));
  EXPECT_EQ(rendered.at("worker-src"), (V{"'self'", "blob:"}));
  // the one-text form throughout
  for (const auto& [_, sources] : dirs) EXPECT_TRUE(std::holds_alternative<std::string>(sources));
}

TEST(Policy, RenderingForm) {
  // Fixed keys avoid the random draw, but the order of two entries still depends on the library's
  // buckets, so both renderings are accepted below.
  CspDirectiveMap m(0, SeededStringHash{1, 2});
  m.emplace("a", std::string("x y"));
  EXPECT_EQ(render_csp(m), "a x y");
  m.emplace("b", std::vector<std::string>{"p", "q"});
  const std::string r = render_csp(m);
  EXPECT_TRUE(r == "a x y; b p q" || r == "b p q; a x y") << r;
  EXPECT_EQ(render_csp(CspDirectiveMap(0, SeededStringHash{})), "");
}

TEST(Policy, EachEntryPageResponseGetsItsOwnNonce) {
  const AssetTable t = testdata::fixture_asset_table();
  const auto sec = security();
  // A set drops duplicates, so its final size of 2 shows that the two responses had different
  // nonces.
  std::set<std::string> nonces;
  for (int i = 0; i < 2; ++i) {
    const ServedAsset s = serve_asset(t, sec, "/");
    ASSERT_TRUE(s.content_security_policy);
    ASSERT_EQ(s.style_nonces.size(), 1u);
    EXPECT_TRUE(s.script_nonces.empty());
    const std::string& nonce = s.style_nonces[0];
    // Twenty digits are the most an unsigned 64-bit number needs in decimal.
    EXPECT_TRUE(std::regex_match(nonce, std::regex("[0-9]{1,20}")));
    nonces.insert(nonce);
    const std::string page = test::text(s.body);
    // The nonce in the page must equal the one in the header, or the browser would not match the
    // style element to its source.
    EXPECT_NE(page.find("<style nonce=\"" + nonce + "\">"), std::string::npos);
    EXPECT_EQ(page.find(kStyleNoncePlaceholder), std::string::npos);
    const auto policy = parse_policy(*s.content_security_policy);
    EXPECT_EQ(policy.at("style-src"), (std::vector<std::string>{"'self'", "'unsafe-inline'", "'nonce-" + nonce + "'"}));
    // Extending changes the sources of existing directives and adds no ninth one.
    EXPECT_EQ(policy.size(), 8u);
  }
  EXPECT_EQ(nonces.size(), 2u);
}

TEST(Policy, ScriptHashesListedOncePerScriptFile) {
  const AssetTable t = testdata::fixture_asset_table();
  // "/index.html" is requested here by name, where the other entry page tests ask for "/".
  const ServedAsset s = serve_asset(t, security(), "/index.html");
  const auto script = parse_policy(*s.content_security_policy).at("script-src");
  // The configured sources come first and the hashes follow in the order supplied. Hashes are
  // appended without removing duplicates, so two scripts with the same content list theirs twice.
  const std::vector<std::string> expected = {"'self'", "'unsafe-eval'", "'wasm-unsafe-eval'", "https://cdn.example",
                                             "https://challenges.example",
                                             "'sha256-0ig+dcIB9Ccw9dQ35Mq+JdlWgIKyTJDAOEndrYbYmO0='",
                                             "'sha256-AbpHGcgLb+kRsJGnwFEktk7uzpZOCcBY74+YBdrKVGs='",
                                             "'sha256-AbpHGcgLb+kRsJGnwFEktk7uzpZOCcBY74+YBdrKVGs='",
                                             "'sha256-pKU+ugk4L6RrqqyhkmBoVLOK8jwFAX0CT8caKu6A8Uw='"};
  EXPECT_EQ(script, expected);  // 'self' once, no nonce, the shared hash twice
  EXPECT_EQ(std::count(script.begin(), script.end(), "'self'"), 1);
}

TEST(Policy, NonHtmlResponsesCarryNoPolicy) {
  const AssetTable t = testdata::fixture_asset_table();
  // One key each for a stylesheet, a script, two image formats and JSON data.
  for (const char* key : {"/assets/index-BT7MdylE.css", "/assets/index-BSwcIR2X.js", "/logo.png",
                          "/assets/background-BPP4oix0.svg", "/maps/world.json"}) {
    const ServedAsset s = serve_asset(t, security(), key);
    EXPECT_FALSE(s.content_security_policy) << key;
    EXPECT_TRUE(s.style_nonces.empty());
  }
}

TEST(Policy, ModificationSwitchKeepsThePlaceholder) {
  const AssetTable t = testdata::fixture_asset_table();
  // The switch comes in two forms, a flag for everything and a list of directive names; both must
  // exempt "style-src".
  for (const CspModificationSwitch& sw :
       {CspModificationSwitch{true}, CspModificationSwitch{std::vector<std::string>{"style-src"}}}) {
    SecuritySettings sec = security();
    sec.csp_modification_disabled = sw;
    const ServedAsset s = serve_asset(t, sec, "/");
    // Page and header have to stay unchanged together: with the step skipped, the placeholder
    // remains and no nonce source appears.
    EXPECT_NE(test::text(s.body).find(kStyleNoncePlaceholder), std::string::npos);
    EXPECT_EQ(parse_policy(*s.content_security_policy).at("style-src"),
              (std::vector<std::string>{"'self'", "'unsafe-inline'"}));
  }
}

TEST(Policy, ExtensionOfAMissingDirectiveAndScriptPlaceholders) {
  // An empty map forces extend_directive to create "script-src" from nothing, starting with
  // 'self'.
  CspDirectiveMap empty(0, SeededStringHash{});
  const std::string page = std::string("<script nonce=\"") + std::string(kScriptNoncePlaceholder) +
                           "\"></script><script nonce=\"" + std::string(kScriptNoncePlaceholder) + "\"></script>";
  // The last empty braces give the default PolicyExtension, with both steps on. The page has no
  // style placeholder and no style hashes are passed, so "style-src" is not created.
  auto r = extend_policy_for_page(empty, std::vector<std::uint8_t>(page.begin(), page.end()), {"'sha256-x'"}, {}, {});
  ASSERT_TRUE(r);
  ASSERT_EQ(r->script_nonces.size(), 2u);
  // Every occurrence gets its own nonce, even within one page.
  EXPECT_NE(r->script_nonces[0], r->script_nonces[1]);
  // Exact comparison is possible because a single directive leaves no order open; it fixes the
  // sequence 'self', nonces in page order, then hashes.
  EXPECT_EQ(r->policy, "script-src 'self' 'nonce-" + r->script_nonces[0] + "' 'nonce-" + r->script_nonces[1] +
                           "' 'sha256-x'");
  EXPECT_EQ(test::text(r->body), "<script nonce=\"" + r->script_nonces[0] + "\"></script><script nonce=\"" +
                                     r->script_nonces[1] + "\"></script>");
  // nothing to add: the directive stays absent
  auto plain = extend_policy_for_page(empty, {'x'}, {}, {}, {});
  EXPECT_EQ(plain->policy, "");
}

TEST(Policy, ServiceOriginForms) {
  struct Case {
    std::string url, http, ws;
  };
  // The cases show what an origin keeps: a trailing slash or path is dropped, scheme and host
  // become lower case, port 80 disappears for http while 8443 stays, and https pairs with wss.
  for (const Case& c : std::vector<Case>{{"http://127.0.0.1:8730", "http://127.0.0.1:8730", "ws://127.0.0.1:8730"},
                                         {"http://api.example.com/", "http://api.example.com", "ws://api.example.com"},
                                         {"https://api.example.com:8443/v1", "https://api.example.com:8443",
                                          "wss://api.example.com:8443"},
                                         {"HTTP://Example.COM:80", "http://example.com", "ws://example.com"}}) {
    auto o = service_origins(c.url);
    ASSERT_TRUE(std::holds_alternative<ServiceOrigins>(o)) << c.url;
    EXPECT_EQ(std::get<ServiceOrigins>(o).http, c.http);
    EXPECT_EQ(std::get<ServiceOrigins>(o).websocket, c.ws);
  }
  // Refused in turn: empty text, no scheme, a scheme other than http or https, no host, a space in
  // the host, a port above 65535, and user information.
  for (const char* bad : {"", "127.0.0.1:8730", "ftp://x", "http://", "http://a b", "http://x:99999", "http://u@x"})
    EXPECT_TRUE(std::holds_alternative<UrlError>(service_origins(bad))) << bad;
}

TEST(Policy, HashSeedsAreDrawnPerThread) {
  // Two calls on one thread must agree, since the keys are drawn once and then returned as copies.
  const SeededStringHash a = thread_hash_keys();
  const SeededStringHash b = thread_hash_keys();
  EXPECT_EQ(a.k0, b.k0);
  SeededStringHash other;
  // Joining before the comparison ensures the other thread has finished writing `other`.
  std::thread([&] { other = thread_hash_keys(); }).join();
  EXPECT_NE(std::make_pair(a.k0, a.k1), std::make_pair(other.k0, other.k1));
}

}  // namespace
}  // namespace orvanti::context
