#include "orvanti/services/fsRequest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>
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
    if (!*c.error) {
      EXPECT_EQ(std::get<std::string>(result), c.path);
    }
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

TEST(TempPathBeside, HiddenInTheSameFolderAndNoLongerThanANameMayBe) {
  const std::string long_ascii(300, 'a');
  std::string long_wide;
  for (int i = 0; i < 100; ++i) long_wide += "报";  // three bytes a character
  struct Case {
    std::string target;
    std::string temp;
  };
  const Case cases[] = {
      {"/home/u/report.pdf", "/home/u/.report.pdf.t0k3n.part"},
      {"/report.pdf", "/.report.pdf.t0k3n.part"},
      {"report.pdf", ".report.pdf.t0k3n.part"},
      {"/home/u/报告 1.png", "/home/u/.报告 1.png.t0k3n.part"},
      {"/d/" + long_ascii, "/d/." + long_ascii.substr(0, 243) + ".t0k3n.part"},
      // 243 bytes of room: 81 whole characters, never a part of one
      {"/d/" + long_wide, "/d/." + long_wide.substr(0, 243) + ".t0k3n.part"},
      {"/d/x" + long_wide, "/d/.x" + long_wide.substr(0, 240) + ".t0k3n.part"},
  };
  for (const auto& c : cases) {
    const std::string temp = temp_path_beside(c.target, "t0k3n");
    EXPECT_EQ(temp, c.temp) << c.target;
    EXPECT_LE(temp.size() - (temp.rfind('/') == std::string::npos ? 0 : temp.rfind('/') + 1), 255u) << c.target;
  }
}

TEST(WritesInProgress, OneWriteAFileAtATime) {
  WritesInProgress writes;
  auto first = writes.claim("/tmp/a");
  ASSERT_TRUE(first);
  EXPECT_FALSE(writes.claim("/tmp/a"));
  auto other = writes.claim("/tmp/b");
  EXPECT_TRUE(other);
  auto copy = first;
  first.reset();
  EXPECT_FALSE(writes.claim("/tmp/a"));  // a copy still holds it
  copy.reset();
  EXPECT_TRUE(writes.claim("/tmp/a"));
  EXPECT_EQ(write_in_progress_text("/tmp/a"), "another write to this file is in progress: /tmp/a");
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
  static void put(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  // The names in the folder: a write that is over leaves nothing of its own there.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  static unsigned mode_of(const std::string& p) {
    return static_cast<unsigned>(std::filesystem::status(p).permissions() & std::filesystem::perms::mask);
  }
  static unsigned umask_now() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
  }
  std::filesystem::path dir_;
  WritesInProgress writes_;
};

TEST_F(WriteWholeFile, CreatesReplacesAndAppends) {
  auto file = (dir_ / "out.bin").string();
  ASSERT_FALSE(write_whole_file(file, std::string("first\0", 6), {}, writes_));
  EXPECT_EQ(read(file), std::string("first\0", 6));
  ASSERT_FALSE(write_whole_file(file, "second", {}, writes_));
  EXPECT_EQ(read(file), "second");
  WriteOptions append;
  append.append = true;
  ASSERT_FALSE(write_whole_file(file, "+more", append, writes_));
  EXPECT_EQ(read(file), "second+more");
  WriteOptions fresh;
  fresh.create_new = true;
  auto error = write_whole_file(file, "x", fresh, writes_);
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find(file), std::string::npos);
  EXPECT_EQ(read(file), "second+more");
  WriteOptions existing;
  existing.create = false;
  error = write_whole_file((dir_ / "absent.bin").string(), "x", existing, writes_);
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find("No such file or directory"), std::string::npos) << error->message;
  EXPECT_EQ(names(), std::vector<std::string>{"out.bin"});
}

TEST_F(WriteWholeFile, CreatesWithoutSpecialModeBits) {
  auto file = (dir_ / "mode.bin").string();
  std::string header = R"({"mode":4077})";
  ASSERT_FALSE(write_whole_file(file, "x", write_options_from_header(&header), writes_));
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::mask,
            std::filesystem::perms(0755) & ~std::filesystem::perms(umask_now()));
}

// The bits asked for; without any, a replaced file keeps its own and a new one gets the usual.
TEST_F(WriteWholeFile, PermissionBitsAskedForOrKept) {
  const unsigned mask = umask_now();
  auto file = (dir_ / "bits.bin").string();
  ASSERT_FALSE(write_whole_file(file, "a", {}, writes_));
  EXPECT_EQ(mode_of(file), 0666u & ~mask);
  std::filesystem::permissions(file, std::filesystem::perms(0640));
  ASSERT_FALSE(write_whole_file(file, "b", {}, writes_));
  EXPECT_EQ(mode_of(file), 0640u);
  WriteOptions asked;
  asked.mode = 0700;
  ASSERT_FALSE(write_whole_file(file, "c", asked, writes_));
  EXPECT_EQ(mode_of(file), 0700u & ~mask);
  EXPECT_EQ(read(file), "c");
}

// The file being written is someone else's only once it is whole: until then it is the owner's
// alone, under a name of its own, and the file it replaces is untouched.
TEST_F(WriteWholeFile, AReplacementIsOwnerOnlyUntilItTakesThePlace) {
  auto file = (dir_ / "report.pdf").string();
  put(file, "old");
  WriteOptions options;
  options.mode = 0644;
  auto begun = FileReplacement::begin(file, options, writes_);
  ASSERT_TRUE(std::holds_alternative<FileReplacement>(begun));
  auto& replacement = std::get<FileReplacement>(begun);
  ASSERT_FALSE(replacement.write("new bytes"));
  const std::string temp = replacement.temp_path();
  EXPECT_EQ(std::filesystem::path(temp).parent_path(), dir_);
  EXPECT_EQ(mode_of(temp), 0600u);
  EXPECT_EQ(read(file), "old");
  // A second write of the same file meanwhile is refused, and changes nothing.
  EXPECT_EQ(write_whole_file(file, "other", {}, writes_)->message, "another write to this file is in progress: " + file);
  ASSERT_FALSE(replacement.commit());
  EXPECT_EQ(read(file), "new bytes");
  EXPECT_EQ(mode_of(file), 0644u & ~umask_now());
  EXPECT_EQ(names(), std::vector<std::string>{"report.pdf"});
  ASSERT_FALSE(write_whole_file(file, "free again", {}, writes_));
}

TEST_F(WriteWholeFile, AnAbandonedReplacementLeavesTheFileAsItWas) {
  auto file = (dir_ / "kept.bin").string();
  put(file, "the user's file");
  {
    auto begun = FileReplacement::begin(file, {}, writes_);
    ASSERT_TRUE(std::holds_alternative<FileReplacement>(begun));
    ASSERT_FALSE(std::get<FileReplacement>(begun).write(std::string(100000, 'x')));
  }  // dropped uncommitted
  EXPECT_EQ(read(file), "the user's file");
  EXPECT_EQ(names(), std::vector<std::string>{"kept.bin"});
  auto begun = FileReplacement::begin(file, {}, writes_);
  ASSERT_TRUE(std::holds_alternative<FileReplacement>(begun));
  std::get<FileReplacement>(begun).abandon();
  EXPECT_TRUE(std::get<FileReplacement>(begun).commit());  // nothing left to put in place
  EXPECT_EQ(read(file), "the user's file");
  EXPECT_EQ(names(), std::vector<std::string>{"kept.bin"});
}

// Through a symbolic link the file it points to is replaced, and the link stays a link.
TEST_F(WriteWholeFile, ALinkStaysALink) {
  auto real = dir_ / "real.bin";
  auto link = dir_ / "link.bin";
  put(real, "old");
  std::filesystem::create_symlink(real, link);
  ASSERT_FALSE(write_whole_file(link.string(), "through the link", {}, writes_));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read(real), "through the link");
  // The link and the file it points to are one file: one write at a time.
  auto begun = FileReplacement::begin(real.string(), {}, writes_);
  ASSERT_TRUE(std::holds_alternative<FileReplacement>(begun));
  auto error = write_whole_file(link.string(), "x", {}, writes_);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "another write to this file is in progress: " + link.string());
}

TEST_F(WriteWholeFile, AFolderIsNoFileToReplace) {
  std::filesystem::create_directories(dir_ / "folder");
  auto error = write_whole_file((dir_ / "folder").string(), "x", {}, writes_);
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find("Is a directory"), std::string::npos) << error->message;
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "folder"));
}

// A body that comes in chunks, fed as the runtime feeds it.
std::optional<FsError> stream(StreamedFileWrite& write, const std::string& body, std::size_t step,
                              std::optional<std::string> broken_off = std::nullopt) {
  for (std::size_t at = 0; at < body.size(); at += step)
    if (auto error = write.take(std::string_view(body).substr(at, step))) return error;
  return write.end(std::move(broken_off));
}

StreamedFileWrite begin_streamed(const std::string& path, const WriteOptions& options, std::optional<std::uint64_t> declared,
                                 std::size_t limit, WritesInProgress& writes) {
  auto begun = StreamedFileWrite::begin(path, options, declared, limit, writes);
  EXPECT_TRUE(std::holds_alternative<StreamedFileWrite>(begun));
  return std::get<StreamedFileWrite>(std::move(begun));
}

TEST_F(WriteWholeFile, StreamsInChunksUpToTheLimit) {
  auto file = (dir_ / "streamed.bin").string();
  std::string body;
  for (int i = 0; i < 1000; ++i) body += "chunk " + std::to_string(i) + "\n";
  auto write = begin_streamed(file, {}, body.size(), body.size(), writes_);
  ASSERT_FALSE(stream(write, body, 97));
  EXPECT_EQ(read(file), body);

  // One byte over the limit is refused with the limit's text, and the file is as it was.
  auto over = begin_streamed(file, {}, std::nullopt, body.size(), writes_);
  auto error = stream(over, body + "!", 4096);
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find("the request body is larger than the limit of"), std::string::npos) << error->message;
  EXPECT_EQ(read(file), body);

  // A body that breaks off is reported, not taken for the whole.
  auto broken = begin_streamed(file, {}, 1000, 1000, writes_);
  error = stream(broken, "abc", 16, "the request body could not be read: gone");
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find("gone"), std::string::npos);
  EXPECT_EQ(read(file), body);

  // Appending keeps what is there.
  ASSERT_FALSE(write_whole_file(file, "a", {}, writes_));
  WriteOptions append;
  append.append = true;
  auto more = begin_streamed(file, append, 2, 10, writes_);
  ASSERT_FALSE(stream(more, "bc", 1));
  EXPECT_EQ(read(file), "abc");
  EXPECT_EQ(names(), std::vector<std::string>{"streamed.bin"});
}

// A body is written only with the very bytes it declared: shorter or longer, the old file stays.
TEST_F(WriteWholeFile, OnlyTheDeclaredLengthReplacesTheFile) {
  auto file = (dir_ / "declared.bin").string();
  struct Case {
    std::optional<std::uint64_t> declared;
    std::string body;
    const char* failure;
  };
  const Case cases[] = {
      {10, std::string(1000, 'x'), "the request body has 1000 bytes, not the 10 declared"},
      {0, std::string(1000, 'x'), "the request body has 1000 bytes, not the 0 declared"},
      {1000000, std::string(100, 'x'), "the request body has 100 bytes, not the 1000000 declared"},
      {5, "12345", nullptr},
      {std::nullopt, "undeclared", nullptr},
      {0, "", nullptr},
  };
  for (const auto& c : cases) {
    put(file, "old");
    auto write = begin_streamed(file, {}, c.declared, 1 << 20, writes_);
    auto error = stream(write, c.body, 64);
    auto whole = write_whole_file(file + ".whole", c.body, {}, writes_, c.declared);
    if (c.failure) {
      ASSERT_TRUE(error) << c.body.size();
      EXPECT_EQ(error->message, c.failure);
      EXPECT_EQ(read(file), "old");
      ASSERT_TRUE(whole);
      EXPECT_EQ(whole->message, c.failure);
    } else {
      EXPECT_FALSE(error) << error->message;
      EXPECT_EQ(read(file), c.body);
      EXPECT_FALSE(whole);
    }
    std::filesystem::remove(file + ".whole");
  }
  EXPECT_EQ(names(), std::vector<std::string>{"declared.bin"});
}

TEST_F(WriteWholeFile, ReportsTheSystemsRefusal) {
  auto error = write_whole_file((dir_ / "missing-folder" / "out.bin").string(), "x", {}, writes_);
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find("No such file or directory"), std::string::npos);
}

}  // namespace
}  // namespace orvanti::services
