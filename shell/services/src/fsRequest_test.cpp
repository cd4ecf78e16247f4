#include "orvanti/services/fsRequest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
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
  EXPECT_EQ(std::get<std::string>(bytes_from_body(" [ ] ", true)), "");
  EXPECT_EQ(std::get<std::string>(bytes_from_body("\n[ 0 ,\t255,\r\n7 ]\n", true)), std::string("\0\xff\x07", 3));
  for (const char* bad : {"{}", "{\"0\":104}", "[256]", "[-1]", "[1.5]", "[\"a\"]", "not json", "", "[01]", "[1e2]",
                          "[1,]", "[,1]", "[1 2]", "[1]]", "[1", "[1] x", "[00]", "[1000]", "[99999999999]", "[true]", "[null]"})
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

// The page keeps the permission bits it asks for; setuid, setgid and sticky are dropped.
TEST(WriteOptions, ModeKeepsOnlyPermissionBits) {
  struct Case {
    const char* header;
    std::optional<std::uint32_t> mode;
  };
  const Case cases[] = {
      {R"({"mode":493})", 0755u},    // 0755
      {R"({"mode":4077})", 0755u},   // 07755
      {R"({"mode":3565})", 0755u},   // 06755
      {R"({"mode":2048})", 0u},      // 04000 alone
      {R"({"mode":511})", 0777u},
      {R"({"mode":4096})", std::nullopt},  // beyond 07777: ignored
      {R"({"mode":-1})", std::nullopt},
      {R"({"mode":"0755"})", std::nullopt},
  };
  for (const auto& c : cases) {
    std::string header = c.header;
    EXPECT_EQ(write_options_from_header(&header).mode, c.mode) << c.header;
    auto open = open_request_from_body(std::string(R"({"path":"/tmp/a","options":{"write":true,)") + (c.header + 1) + "}");
    ASSERT_TRUE(std::holds_alternative<OpenRequest>(open)) << c.header;
    EXPECT_EQ(std::get<OpenRequest>(open).options.mode, c.mode) << c.header;
  }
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

TEST_F(WriteWholeFile, CreatesWithoutSpecialModeBits) {
  auto file = (dir_ / "mode.bin").string();
  WriteOptions options;
  options.mode = 07755 & 0777;
  std::string header = R"({"mode":4077})";
  ASSERT_FALSE(write_whole_file(file, "x", write_options_from_header(&header)));
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::mask,
            std::filesystem::perms(0755) & ~std::filesystem::perms(::umask(0)));
}

// A reader over `text` that hands out at most `step` bytes a call, counting its calls.
struct ChunkedText {
  std::string text;
  std::size_t step;
  std::size_t at = 0;
  int calls = 0;
  ChunkReader reader() {
    return [this](char* buffer, std::size_t size) -> std::variant<std::size_t, FsError> {
      ++calls;
      std::size_t n = std::min({size, step, text.size() - at});
      std::copy_n(text.data() + at, n, buffer);
      at += n;
      return n;
    };
  }
};

TEST_F(WriteWholeFile, StreamsInChunksUpToTheLimit) {
  auto file = (dir_ / "streamed.bin").string();
  std::string body;
  for (int i = 0; i < 1000; ++i) body += "chunk " + std::to_string(i) + "\n";
  ChunkedText source{body, 97};
  ASSERT_FALSE(write_streamed_file(file, {}, source.reader(), body.size(), 64));
  EXPECT_EQ(read(file), body);
  EXPECT_GT(source.calls, static_cast<int>(body.size() / 64));  // never more than a chunk a read

  // One byte over the limit is refused with the limit's text.
  ChunkedText over{body + "!", 4096};
  auto error = write_streamed_file(file, {}, over.reader(), body.size(), 4096);
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find("the request body is larger than the limit of"), std::string::npos) << error->message;

  // A body that breaks off is reported, not taken for the whole.
  ChunkReader broken = [calls = 0](char*, std::size_t size) mutable -> std::variant<std::size_t, FsError> {
    if (calls++ == 0) return std::min<std::size_t>(size, 3);
    return FsError{"the request body could not be read: gone"};
  };
  error = write_streamed_file(file, {}, broken, 1000, 16);
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find("gone"), std::string::npos);

  // Appending keeps what is there.
  ASSERT_FALSE(write_whole_file(file, "a", {}));
  WriteOptions append;
  append.append = true;
  ChunkedText more{"bc", 1};
  ASSERT_FALSE(write_streamed_file(file, append, more.reader(), 10, 8));
  EXPECT_EQ(read(file), "abc");
}

TEST_F(WriteWholeFile, ReportsTheSystemsRefusal) {
  auto error = write_whole_file((dir_ / "missing-folder" / "out.bin").string(), "x", {});
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find("No such file or directory"), std::string::npos);
}

}  // namespace
}  // namespace orvanti::services
