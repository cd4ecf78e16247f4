/*
 * Checks how request paths become keys, which asset answers, and which content type it gets,
 * mostly through lists of inputs and expected results run against a fixture table. The last test
 * uses the table embedded in the program instead, and checks that the real entry page, its nonce
 * and the script hashes in its policy fit together. Each test builds its own table and settings,
 * so none depends on another.
 */
#include "context/serving.hpp"

#include <gtest/gtest.h>

#include "testSupport.hpp"

namespace orvanti::context {
namespace {

// Only the policy map is set; the other settings keep their defaults.
SecuritySettings security() {
  SecuritySettings s;
  s.csp = build_csp_map(test::test_origins());
  return s;
}

// `answered` is the key that serves the request after the fallbacks, which may differ from the key
// derived from `path`.
struct PathCase {
  std::string path;
  std::string answered;
};

TEST(Serving, PathsAndFallbacks) {
  const AssetTable t = testdata::fixture_asset_table();
  const auto sec = security();
  // "/docs/" loses its slash, misses "/docs" and "/docs.html", and is answered by
  // "/docs/index.html". "/ai-asset-analysis" misses every candidate before the entry page, which
  // still counts as status 200.
  const std::vector<PathCase> cases = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"/index.html/", "/index.html"},
      {"/ai-asset-analysis", "/index.html"},
      {"/Index.html", "/index.html"},               // keys are case-sensitive
      {"/LOGO.PNG", "/index.html"},
      {"/assets/index%2DBSwcIR2X.js", "/assets/index-BSwcIR2X.js"},  // percent-encoded hyphen
      {"/assets/index%2dBSwcIR2X.js", "/assets/index-BSwcIR2X.js"},
      {"/about", "/about.html"},                    // "<key>.html"
      {"/docs", "/docs/index.html"},                // "<key>/index.html"
      {"/docs/", "/docs/index.html"},
      {"//assets//web-kyZafzB6.js", "/assets/web-kyZafzB6.js"},
      {"/./logo.png", "/logo.png"},
      {"/assets/logo-Yb6oAEsz.png/", "/assets/logo-Yb6oAEsz.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("path \"" + c.path + "\"");
    const ServedAsset s = serve_asset(t, sec, c.path);
    EXPECT_EQ(s.status, 200);
    EXPECT_EQ(s.key, c.answered);
    // A policy must be present exactly when an HTML page answered, whatever the request looked
    // like.
    EXPECT_EQ(s.content_security_policy.has_value(), c.answered.ends_with(".html"));
  }
}

// Input no page would send: no crash, no read outside the table, the entry page.
TEST(Serving, BadInputEndsAtTheEntryPage) {
  const AssetTable t = testdata::fixture_asset_table();
  const auto sec = security();
  // The explicit lengths keep the trailing NUL: 12 is the 11 characters of "/index.html" plus one.
  // That key differs from the real one and falls back. "/index.html?x=1" does so too, since the
  // query is not cut off here.
  const std::vector<std::string> paths = {
      "/%zz", "/%", "/%4", "/%E0%A4%A", "/a%00b", std::string("/index.html\0", 12), std::string("/\0", 2),
      "/\xff\xfe", "/%ff%fe%fd", "/assets/../index.html", "/../../etc/passwd", "/..", "/%2e%2e/%2e%2e/etc/passwd",
      std::string(100'000, 'a'), "/" + std::string(70'000, '/'), "/%" + std::string(5000, '%'), "/index.html?x=1",
      "/\\logo.png", "/logo.png%2f"};
  for (const auto& p : paths) {
    // Cuts the trace short, as one path has 100,000 characters.
    SCOPED_TRACE(p.substr(0, 40));
    const ServedAsset s = serve_asset(t, sec, p);
    // Also shows that nothing threw on the way, because serve_asset turns exceptions into status
    // 500.
    EXPECT_EQ(s.status, 200);
    // "/logo.png%2f" decodes to "/logo.png/", whose last "/" is no component
    EXPECT_TRUE(s.key == "/index.html" || s.key == "/logo.png") << s.key;
  }
}

TEST(Serving, RequestKeys) {
  EXPECT_EQ(path_key_for_request("/"), "/index.html");
  // A missing leading "/" makes no difference to the key.
  EXPECT_EQ(path_key_for_request("index.html"), "/index.html");
  EXPECT_EQ(path_key_for_request("/a/b/"), "/a/b");
  EXPECT_EQ(path_key_for_request("/a%2Fb"), "/a/b");  // decoded before splitting
  // "%41" becomes "A", "%zz" has no hex digits, and "%4" is one digit short, so the last two stay.
  EXPECT_EQ(percent_decode("%41%zz%4"), "A%zz%4");
  EXPECT_EQ(percent_decode("%"), "%");
  EXPECT_EQ(percent_decode("%e4%b8%ad"), "\xe4\xb8\xad");
}

// Shared by the two tests below: the first goes through serve_asset, the second calls
// content_type_for directly.
struct TypeCase {
  std::string key;
  std::string type;
};

TEST(Serving, ContentTypesOfTheFixture) {
  const AssetTable t = testdata::fixture_asset_table();
  const auto sec = security();
  // ".png" and ".jpg" are not in the extension list, so these two types can only come from the
  // bytes.
  const std::vector<TypeCase> cases = {
      {"/assets/index-BSwcIR2X.js", "text/javascript"}, {"/assets/index-BT7MdylE.css", "text/css"},
      {"/index.html", "text/html"},                     {"/maps/world.json", "application/json"},
      {"/logo.png", "image/png"},                       {"/avatar2.jpg", "image/jpeg"},
      {"/assets/background-BPP4oix0.svg", "image/svg+xml"}, {"/notes.txt", "text/plain"},
      {"/LICENSE", "application/octet-stream"},
  };
  // A key missing from the fixture would be answered by the entry page and show up here as
  // text/html.
  for (const auto& c : cases) EXPECT_EQ(serve_asset(t, sec, c.key).content_type, c.type) << c.key;
}

TEST(Serving, ContentTypeRules) {
  // The last cases cover the defaults: no dot at all gives application/octet-stream, while an
  // unlisted, upper-case or empty extension gives text/html.
  const std::vector<TypeCase> by_extension = {
      {"/a.js", "text/javascript"},   {"/a.mjs", "text/javascript"},       {"/a.css", "text/css"},
      {"/a.less", "text/css"},        {"/a.sass", "text/css"},             {"/a.styl", "text/css"},
      {"/a.html", "text/html"},       {"/a.json", "application/json"},     {"/a.jsonld", "application/ld+json"},
      {"/a.csv", "text/csv"},         {"/a.ico", "image/vnd.microsoft.icon"}, {"/a.mp4", "video/mp4"},
      {"/a.rtf", "application/rtf"},  {"/a.svg", "image/svg+xml"},         {"/a.txt", "text/plain"},
      {"/a.bin", "application/octet-stream"}, {"/noext", "application/octet-stream"},
      {"/a.woff2", "text/html"},      {"/a.JS", "text/html"},              {"/a.", "text/html"},
  };
  // These two bytes match no signature, so the extension alone decides.
  const std::vector<std::uint8_t> plain = {'h', 'i'};
  for (const auto& c : by_extension) EXPECT_EQ(content_type_for(c.key, plain), c.type) << c.key;

  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0};
  const std::vector<std::uint8_t> jpeg = {0xff, 0xd8, 0xff, 0xe0};
  // Exactly as long as the signature, so this also covers the edge of the size check.
  const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
  // the signature decides before the extension, except for ".svg"
  EXPECT_EQ(content_type_for("/x.js", png), "image/png");
  EXPECT_EQ(content_type_for("/x.txt", jpeg), "image/jpeg");
  EXPECT_EQ(content_type_for("/x", gif), "image/gif");
  EXPECT_EQ(content_type_for("/x.svg", png), "image/svg+xml");
  // Empty content matches no signature, and ".png" then falls through to the default for
  // extensions.
  EXPECT_EQ(content_type_for("/x.png", {}), "text/html");
}

TEST(Serving, IpcPaths) {
  // "%3A" and "%7C" decode to ":" and "|"; the next line shows that the unescaped form is accepted
  // as well.
  EXPECT_EQ(ipc_command_from_path("/__ipc/plugin%3Aopener%7Copen_url"), "plugin:opener|open_url");
  EXPECT_EQ(ipc_command_from_path("/__ipc/plugin:fs|write_file"), "plugin:fs|write_file");
  EXPECT_EQ(ipc_command_from_path("/assets/x.js"), std::nullopt);
  // The prefix ends in "/", so the path without it is not a bridge request.
  EXPECT_EQ(ipc_command_from_path("/__ipc"), std::nullopt);
}

}  // namespace
}  // namespace orvanti::context

namespace orvanti::context {
namespace {

// The client's entry page and the shell agree on the style-nonce placeholder.
TEST(Serving, EmbeddedEntryPageGetsItsNonce) {
  const AssetTable t = embedded_asset_table();
  const auto raw = t.get("/index.html");
  // The lines below dereference the result, so a missing page has to stop the test here.
  ASSERT_TRUE(raw);
  const std::string page = test::text(*raw);
  const std::string attr = "nonce=\"" + std::string(kStyleNoncePlaceholder) + "\"";
  ASSERT_NE(page.find(attr), std::string::npos);
  EXPECT_EQ(page.find(attr), page.rfind(attr));  // once
  EXPECT_EQ(page.find(kScriptNoncePlaceholder), std::string::npos);

  SecuritySettings sec;
  sec.csp = build_csp_map(test::test_origins());
  const ServedAsset s = serve_asset(t, sec, "/");
  ASSERT_EQ(s.style_nonces.size(), 1u);
  // The nonce reported must be the one written into the body; a browser refuses an inline style
  // whose nonce the policy does not list.
  EXPECT_NE(test::text(s.body).find("nonce=\"" + s.style_nonces[0] + "\""), std::string::npos);
  std::size_t scripts = 0;
  // Adds 1 for each key ending in ".js", since the comparison yields a bool.
  for (const AssetEntry& e : t.iterate()) scripts += e.key.ends_with(".js");
  EXPECT_EQ(t.script_hashes.size(), scripts);
  std::size_t listed = 0;
  // ++at steps past the start of the last match; without it the same one would be found forever.
  for (std::size_t at = 0; (at = s.content_security_policy->find("'sha256-", at)) != std::string::npos; ++at) ++listed;
  // One hash per script file and no others: a style hash in the policy would upset the count too.
  EXPECT_EQ(listed, scripts);
}

}  // namespace
}  // namespace orvanti::context
