/*
 * Checks the parsing of save requests through one table of bodies, each with the title and name it
 * must give. The rows run from usable names, through paths cut to their last part, to values of
 * the wrong type and text that is not JSON.
 */
#include "orvanti/services/dialogRequest.h"

#include <gtest/gtest.h>

namespace orvanti::services {
namespace {

TEST(SaveRequest, TitleAndABareSuggestedName) {
  struct Case {
    const char* body;
    const char* title;
    const char* name;  // nullptr: no suggestion
  };
  const Case cases[] = {
      {R"({"options":{"defaultPath":"分析报告 600519.png"}})", "", "分析报告 600519.png"},
      {R"({"options":{"title":"Save","defaultPath":"/etc/passwd"}})", "Save", "passwd"},  // the folder is dropped
      {R"({"options":{"defaultPath":"../../x.pdf"}})", "", "x.pdf"},
      {R"({"options":{"defaultPath":"/"}})", "", nullptr},
      {R"({"options":{"defaultPath":"."}})", "", nullptr},
      {R"({"options":{"defaultPath":""}})", "", nullptr},
      {R"({"options":{"defaultPath":5,"title":false}})", "", nullptr},
      {R"({"options":"report.png"})", "", nullptr},
      {"not json", "", nullptr},
  };
  for (const auto& c : cases) {
    SaveRequest request = save_request_from_body(c.body);
    EXPECT_EQ(request.title, c.title) << c.body;
    // A null name in the table means the suggestion must be absent, which an empty string would
    // not satisfy.
    if (c.name) EXPECT_EQ(request.suggested_name, std::optional<std::string>(c.name)) << c.body;
    else EXPECT_FALSE(request.suggested_name) << c.body;
  }
}

}  // namespace
}  // namespace orvanti::services
