/*
 * Checks how the opener's request bodies are read, running good and malformed JSON through both
 * parsers and comparing the values or the exact refusal text.
 */
#include "orvanti/services/openerRequest.h"

#include <gtest/gtest.h>

namespace orvanti::services {
namespace {

TEST(OpenUrlRequest, ReadsTheAddressAndAChosenProgram) {
  struct Case {
    const char* body;
    const char* url;  // nullptr: refused
    bool names_program;
  };
  const Case cases[] = {
      {R"({"url":"https://example.com/a?b=1"})", "https://example.com/a?b=1", false},
      {R"({"url":"mailto:a@example.com","with":null})", "mailto:a@example.com", false},
      {R"({"url":"https://example.com/","with":"firefox"})", "https://example.com/", true},
      {R"({"url":42})", nullptr, false},
      {R"({"href":"https://example.com/"})", nullptr, false},
      {R"(["https://example.com/"])", nullptr, false},
      {"not json", nullptr, false},
  };
  for (const auto& c : cases) {
    auto request = open_url_request_from_body(c.body);
    if (!c.url) {
      // ASSERT leaves the test on a mismatch, so the std::get below is not reached with the wrong
      // alternative, where it would throw.
      ASSERT_TRUE(std::holds_alternative<RequestError>(request)) << c.body;
      EXPECT_EQ(std::get<RequestError>(request).message, "invalid args `url` for command `open_url`");
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<OpenUrlRequest>(request)) << c.body;
    EXPECT_EQ(std::get<OpenUrlRequest>(request).url, c.url);
    EXPECT_EQ(std::get<OpenUrlRequest>(request).names_program, c.names_program) << c.body;
  }
}

TEST(RevealPaths, PathThenPaths) {
  using Paths = std::vector<std::string>;
  EXPECT_EQ(std::get<Paths>(reveal_paths_from_body(R"({"path":"/tmp/a.png"})")), Paths{"/tmp/a.png"});
  // The single path comes first, then the array in its own order; the number 3 is skipped without
  // refusing the rest.
  EXPECT_EQ(std::get<Paths>(reveal_paths_from_body(R"({"path":"/tmp/a","paths":["/tmp/b",3,"/tmp/c"]})")),
            (Paths{"/tmp/a", "/tmp/b", "/tmp/c"}));
  // Each body ends with no paths by another route: missing keys, a wrong type, an empty array, a
  // non-object and text that does not parse.
  for (const char* bad : {"{}", R"({"path":7})", R"({"paths":[]})", "[]", ""})
    EXPECT_EQ(std::get<RequestError>(reveal_paths_from_body(bad)).message,
              "invalid args `path` for command `reveal_item_in_dir`")
        << bad;
}

}  // namespace
}  // namespace orvanti::services
