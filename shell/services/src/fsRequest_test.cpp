#include "orvanti/services/fsRequest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace orvanti::services {
namespace {

std::string message_of(const std::variant<std::string, FsError>& result) {
  auto* error = std::get_if<FsError>(&result);
  return error ? error->message : "";
}

TEST(PathFromHeader, DecodesAndValidates) {
  struct Case {
    const char* header;  // nullptr: no header
    const char* path;
    const char* error;
  };
  const Case cases[] = {
      {nullptr, "", "missing file path"},
      {"%2Ftmp%2Freport%20%E6%8A%A5%E5%91%8A.png", "/tmp/report 报告.png", ""},
      {"/tmp/plain.pdf", "/tmp/plain.pdf", ""},
      {"/tmp/100%25", "/tmp/100%", ""},
      {"/tmp/odd%zz%", "/tmp/odd%zz%", ""},  // malformed escapes stay literal
      {"/tmp/%FF%FE", "", "path is not a valid UTF-8"},
  };
  for (const auto& c : cases) {
    std::string header = c.header ? c.header : "";
    auto result = path_from_header(c.header ? &header : nullptr);
    EXPECT_EQ(message_of(result), c.error) << (c.header ? c.header : "(none)");
    if (!*c.error) EXPECT_EQ(std::get<std::string>(result), c.path);
  }
}

// A chosen name that is not UTF-8 is refused (it could never be written back), never a crash.
TEST(ChosenPathAnswer, QuotesTheNameOrRefusesIt) {
  auto answer = chosen_path_answer("/tmp/报告 \"1\".png");
  ASSERT_TRUE(std::holds_alternative<std::string>(answer));
  EXPECT_EQ(std::get<std::string>(answer), "\"/tmp/报告 \\\"1\\\".png\"");
  EXPECT_EQ(message_of(chosen_path_answer(std::string("/tmp/\xff\xfe.png"))), "the chosen path is not a valid UTF-8");
}

TEST(BytesFromBody, RawOrJsonArrayOfBytes) {
  EXPECT_EQ(std::get<std::string>(bytes_from_body(std::string("\x89PNG\0\x01", 6), false)), std::string("\x89PNG\0\x01", 6));
  EXPECT_EQ(std::get<std::string>(bytes_from_body("[104,105,0,255]", true)), std::string("hi\0\xff", 4));
  EXPECT_EQ(std::get<std::string>(bytes_from_body("[]", true)), "");
  for (const char* bad : {"{}", "{\"0\":104}", "[256]", "[-1]", "[1.5]", "[\"a\"]", "not json", ""})
    EXPECT_EQ(message_of(bytes_from_body(bad, true)), "unexpected invoke body") << bad;
}

TEST(WriteOptions, DefaultsWhenUnreadable) {
  for (const char* text : {"", "garbage", "[]", "null"}) {
    std::string header = text;
    WriteOptions options = write_options_from_header(&header);
    EXPECT_FALSE(options.append);
    EXPECT_TRUE(options.create);
    EXPECT_FALSE(options.create_new);
  }
  std::string header = R"({"append":true,"createNew":true,"mode":384})";
  WriteOptions options = write_options_from_header(&header);
  EXPECT_TRUE(options.append);
  EXPECT_TRUE(options.create_new);
  EXPECT_EQ(options.mode, 0600u);
}

TEST(OpenRequest, OnlyWritingIsOffered) {
  EXPECT_EQ(std::get<FsError>(open_request_from_body(R"({"path":"/tmp/a","options":{"read":true}})")).message,
            "opening a file for reading is not allowed");
  EXPECT_TRUE(std::holds_alternative<FsError>(open_request_from_body(R"({"options":{"write":true}})")));
  EXPECT_TRUE(std::holds_alternative<FsError>(open_request_from_body(R"({"path":"/tmp/a","options":{}})")));
  auto ok = open_request_from_body(R"({"path":"/tmp/a","options":{"write":true,"create":true,"truncate":true}})");
  ASSERT_TRUE(std::holds_alternative<OpenRequest>(ok));
  EXPECT_EQ(std::get<OpenRequest>(ok).path, "/tmp/a");
  EXPECT_TRUE(std::get<OpenRequest>(ok).truncate);
}

class WriteWholeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("fsRequest_test." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_;
};

TEST_F(WriteWholeFile, CreatesReplacesAndAppends) {
  auto file = (dir_ / "out.bin").string();
  ASSERT_FALSE(write_whole_file(file, std::string("first\0", 6), {}));
  EXPECT_EQ(read(file), std::string("first\0", 6));
  ASSERT_FALSE(write_whole_file(file, "second", {}));
  EXPECT_EQ(read(file), "second");
  WriteOptions append;
  append.append = true;
  ASSERT_FALSE(write_whole_file(file, "+more", append));
  EXPECT_EQ(read(file), "second+more");
  WriteOptions fresh;
  fresh.create_new = true;
  auto error = write_whole_file(file, "x", fresh);
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find(file), std::string::npos);
}

TEST_F(WriteWholeFile, ReportsTheSystemsRefusal) {
  auto error = write_whole_file((dir_ / "missing-folder" / "out.bin").string(), "x", {});
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find("No such file or directory"), std::string::npos);
}

}  // namespace
}  // namespace orvanti::services
