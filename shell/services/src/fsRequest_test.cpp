#include "orvanti/services/fsRequest.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <type_traits>
#include <vector>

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
                          "[1,]", "[,1]", "[1 2]", "[1]]", "[1", "[1] x", "[00]", "[1000]", "[99999999999]", "[true]", "[null]",
                          "[4294967400]"})  // the last is 104 in 32 bits
    EXPECT_EQ(message_of(bytes_from_body(bad, true)), "unexpected invoke body") << bad;
}

TEST(WriteOptions, DefaultsWhenUnreadable) {
  for (const char* text : {"", "garbage", "[]", "null", R"({"append":"yes","create":0,"createNew":[true]})"}) {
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
  // Any JSON value in any field: refused with the field's text, never thrown.
  struct Case {
    const char* body;
    const char* error;  // nullptr: opened for writing
  };
  const Case cases[] = {
      {R"({"path":5,"options":{"write":true}})", "invalid args `path` for command `open`"},
      {R"({"path":null,"options":{"write":true}})", "invalid args `path` for command `open`"},
      {R"(["/tmp/a"])", "invalid args `path` for command `open`"},
      {R"({"path":"/tmp/a","options":[{"write":true}]})", "invalid args `options` for command `open`"},
      {R"({"path":"/tmp/a","options":"write"})", "invalid args `options` for command `open`"},
      {R"({"path":"/tmp/a","options":{"write":"yes","append":1}})", "a file must be opened for writing or appending"},
      {R"({"path":"/tmp/a","options":{"read":"yes","write":true,"truncate":[],"create":{}}})", nullptr},
  };
  for (const auto& c : cases) {
    auto request = open_request_from_body(c.body);
    auto* error = std::get_if<FsError>(&request);
    EXPECT_EQ(error ? error->message : "", c.error ? c.error : "") << c.body;
  }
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
  // Runs `call` on a thread of its own, so that a call that blocks shows as a failure, not as a
  // hung test: its answer, or none when it has not come within ten seconds (a reader of the FIFO
  // at `fifo` then lets a blocked open go on, so that the test can end).
  template <class Call>
  static std::optional<std::invoke_result_t<Call>> answered_in_time(Call call, const std::string& fifo) {
    auto answered = std::async(std::launch::async, std::move(call));
    if (answered.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return answered.get();
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    answered.wait();
    if (reader >= 0) ::close(reader);
    return std::nullopt;
  }
  // Puts in the place of the file at `path`: a "fifo" nobody reads, a "fifo with a reader" (whose
  // descriptor goes to `reader`), or a "link to a device" (/dev/null).
  static void swap_in(const std::string& path, std::string_view what, int& reader) {
    std::filesystem::remove(path);
    if (what == "link to a device") {
      std::filesystem::create_symlink("/dev/null", path);
      return;
    }
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    if (what == "fifo with a reader") reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  }
  // Whether what `swap_in` put at `path` still stands there as it was put.
  static bool still_swapped_in(const std::string& path, std::string_view what) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (what == "link to a device") return S_ISLNK(st.st_mode) && std::filesystem::read_symlink(path) == "/dev/null";
    return S_ISFIFO(st.st_mode);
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
  // nor where a caller's options hold more than the permission bits
  WriteOptions set_id;
  set_id.mode = 06755;
  ASSERT_FALSE(write_whole_file(file, "y", set_id, writes_));
  EXPECT_EQ(mode_of(file), 0755u & ~umask_now());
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
  // A file of the user's own written in place (it has a second name) takes them too, less the umask.
  std::filesystem::create_hard_link(file, dir_ / "bits-too.bin");
  asked.mode = 0666;
  ASSERT_FALSE(write_whole_file(file, "d", asked, writes_));
  EXPECT_EQ(mode_of(file), 0666u & ~mask);
  EXPECT_EQ(read(dir_ / "bits-too.bin"), "d");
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
  // and what comes after the refusal is refused too
  const std::string ended = "failed to write file at path: " + file + " with error: the write has ended";
  EXPECT_EQ(over.take("more").value_or(FsError{"taken"}).message, ended);
  EXPECT_EQ(over.end(std::nullopt).value_or(FsError{"written"}).message, ended);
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

// A new file is made only where no file stands when it takes its place: one that appears while
// the bytes are being written is kept, and the write fails.
TEST_F(WriteWholeFile, ANewFileNeverReplacesOneThatAppearedMeanwhile) {
  auto file = (dir_ / "fresh.bin").string();
  WriteOptions fresh;
  fresh.create_new = true;
  auto begun = FileReplacement::begin(file, fresh, writes_);
  ASSERT_TRUE(std::holds_alternative<FileReplacement>(begun));
  auto& replacement = std::get<FileReplacement>(begun);
  ASSERT_FALSE(replacement.write("the page's bytes"));
  put(file, "appeared meanwhile");
  auto error = replacement.commit();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "failed to write file at path: " + file + " with error: File exists");
  EXPECT_EQ(read(file), "appeared meanwhile");
  EXPECT_EQ(names(), std::vector<std::string>{"fresh.bin"});
}

// A file swapped for a link or a FIFO while its bytes are written: the bytes take the name they
// were asked for, never the file the link points to, and the FIFO holds nothing. (A second name
// of the file swapped out keeps the file as it was: it is no longer the name written to.)
TEST_F(WriteWholeFile, WhatIsPutInTheFilesPlaceMidWriteIsNotWrittenThrough) {
  const auto victim = dir_ / "victim.bin";
  for (const std::string swapped : {"link", "linked-then-link", "fifo"}) {
    put(victim, "the victim's bytes");
    const auto file = dir_ / (swapped + ".bin");
    const auto second = dir_ / (swapped + ".second");
    put(file, "old bytes, longer than the new");
    if (swapped == "linked-then-link") std::filesystem::create_hard_link(file, second);
    auto begun = FileReplacement::begin(file.string(), {}, writes_);
    ASSERT_TRUE(std::holds_alternative<FileReplacement>(begun)) << swapped;
    auto& replacement = std::get<FileReplacement>(begun);
    ASSERT_FALSE(replacement.write("new bytes"));
    std::filesystem::remove(file);
    if (swapped == "fifo") ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    else std::filesystem::create_symlink(victim, file);
    const auto answered = answered_in_time([&] { return replacement.commit(); }, file.string());
    if (!answered) FAIL() << swapped << " held the write";
    const auto& error = *answered;
    EXPECT_FALSE(error) << swapped << ": " << error->message;
    EXPECT_EQ(read(victim), "the victim's bytes") << swapped;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file))) << swapped;
    EXPECT_EQ(read(file), "new bytes") << swapped;
    if (swapped == "linked-then-link") {
      EXPECT_EQ(read(second), "old bytes, longer than the new");
    }
    std::filesystem::remove(file);
    std::filesystem::remove(second);
  }
  EXPECT_EQ(names(), std::vector<std::string>{"victim.bin"});
}

// Only regular files are written. A FIFO, a device or a folder is refused before it is opened in a
// way that could block or act on it, whichever way the write comes, and stays as it was.
TEST_F(WriteWholeFile, WhatIsNotARegularFileIsRefusedWithoutBlocking) {
  const std::string fifo = (dir_ / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const std::string folder = (dir_ / "folder").string();
  std::filesystem::create_directories(folder);
  const std::string link_to_device = (dir_ / "null-link").string();
  std::filesystem::create_symlink("/dev/null", link_to_device);
  struct Case {
    std::string path;
    const char* error;
  };
  const Case cases[] = {
      {fifo, "not a regular file"},
      {"/dev/null", "not a regular file"},
      {link_to_device, "not a regular file"},
      {folder, "Is a directory"},
  };
  WriteOptions append;
  append.append = true;
  for (const auto& c : cases) {
    const std::string expected = "failed to open file at path: " + c.path + " with error: " + c.error;
    const auto answered = answered_in_time(
        [&] {
          std::vector<std::string> errors;
          for (const WriteOptions& options : {WriteOptions{}, append}) {
            auto whole = write_whole_file(c.path, "x", options, writes_);
            errors.push_back(whole ? whole->message : "written");
            auto opened = open_for_writing(c.path, options, true);
            if (auto* fd = std::get_if<int>(&opened)) ::close(*fd);
            errors.push_back(std::holds_alternative<FsError>(opened) ? std::get<FsError>(opened).message : "opened");
          }
          return errors;
        },
        fifo);
    if (!answered) FAIL() << c.path << " held the write";
    for (const auto& error : *answered) EXPECT_EQ(error, expected) << c.path;
  }
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_TRUE(std::filesystem::is_symlink(link_to_device));
  EXPECT_EQ(names(), (std::vector<std::string>{"folder", "null-link", "pipe"}));
}

// A file opened with "plugin:fs|open" is written in place: emptied only when asked, and only once
// it is known to be a regular file.
TEST_F(WriteWholeFile, AnOpenedFileIsWrittenInPlace) {
  const auto file = (dir_ / "opened.bin").string();
  put(file, "old bytes");
  const auto inode = std::filesystem::hard_link_count(file);
  for (const auto& [truncate, append, kept, written] :
       {std::tuple{false, false, "old bytes", "NEW bytes"}, std::tuple{true, true, "old bytes", "old bytesNEW"},
        std::tuple{true, false, "", "NEW"}, std::tuple{false, true, "old bytes", "old bytesNEW"}}) {
    put(file, "old bytes");
    WriteOptions options;
    options.append = append;
    auto opened = open_for_writing(file, options, truncate);
    ASSERT_TRUE(std::holds_alternative<int>(opened)) << std::get<FsError>(opened).message;
    const int fd = std::get<int>(opened);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);  // writes wait for the disk as usual
    EXPECT_EQ(read(file), kept) << truncate << append;
    EXPECT_EQ(write_fully(fd, "NEW"), 0);
    ::close(fd);
    EXPECT_EQ(read(file), written) << truncate << append;
  }
  EXPECT_EQ(std::filesystem::hard_link_count(file), inode);
}

// "plugin:fs|open" makes a file only as asked: a new one only where no name stands, none unless
// asked to, and with the permission bits asked for only when it makes one.
TEST_F(WriteWholeFile, AnOpenedFileIsMadeOnlyAsAsked) {
  const unsigned mask = umask_now();
  const std::string file = (dir_ / "opened.bin").string();
  const std::string dangling = (dir_ / "dangling").string();
  struct Case {
    const char* what;
    const char* stands;  // "file", "link to no file" or "nothing"
    bool create, create_new;
    std::optional<std::uint32_t> mode;
    const char* error;  // nullptr: opened
    unsigned mode_after;
  };
  const Case cases[] = {
      {"a new file where one stands", "file", false, true, std::nullopt, "File exists", 0640},
      {"a new file where a link to no file stands", "link to no file", false, true, std::nullopt, "File exists", 0},
      {"a new file", "nothing", false, true, 0700, nullptr, 0700},
      {"no file made", "nothing", false, false, std::nullopt, "No such file or directory", 0},
      {"a file made", "nothing", true, false, std::nullopt, nullptr, 0666},
      {"a file made with bits", "nothing", true, false, 0666, nullptr, 0666},
      {"a file there, bits asked for", "file", true, false, 0600, nullptr, 0640},
  };
  for (const auto& c : cases) {
    const std::string stands = c.stands;
    std::filesystem::remove(file);
    std::filesystem::remove(dangling);
    if (stands == "file") {
      put(file, "old");
      std::filesystem::permissions(file, std::filesystem::perms(0640));
    }
    const std::string path = stands == "link to no file" ? dangling : file;
    if (stands == "link to no file") std::filesystem::create_symlink("opened.bin", dangling);
    WriteOptions options;
    options.create = c.create;
    options.create_new = c.create_new;
    options.mode = c.mode;
    auto opened = open_for_writing(path, options, false);
    if (auto* fd = std::get_if<int>(&opened)) ::close(*fd);
    auto* error = std::get_if<FsError>(&opened);
    EXPECT_EQ(error ? error->message : "", c.error ? "failed to open file at path: " + path + " with error: " + c.error : "")
        << c.what;
    if (!c.error) {
      EXPECT_EQ(mode_of(file), c.mode_after & ~(stands == "file" ? 0 : mask)) << c.what;
    } else {
      EXPECT_EQ(std::filesystem::exists(file), stands == "file") << c.what;
    }
  }
}

// A path that is a regular file when it is looked at and something else when it is opened: the
// open neither blocks (a FIFO without a reader) nor hands back what it found (a FIFO with a reader,
// a device), and what stands there is left as it is.
TEST_F(WriteWholeFile, AnOpenedPathSwappedAfterItsLookIsRefusedWithoutBlocking) {
  const std::string path = (dir_ / "swapped").string();
  struct Case {
    const char* swapped_for;
    const char* error;
  };
  const Case cases[] = {
      {"fifo", "No such device or address"},  // nobody reads it: an open that does not wait fails
      {"fifo with a reader", "not a regular file"},
      {"link to a device", "not a regular file"},
  };
  WriteOptions append;
  append.append = true;
  for (const auto& c : cases) {
    for (const WriteOptions& options : {WriteOptions{}, append}) {
      put(path, "a regular file when looked at");
      int reader = -1;
      auto swap = [&] { swap_in(path, c.swapped_for, reader); };
      auto answered = answered_in_time([&] { return open_for_writing(path, options, true, swap); }, path);
      if (reader >= 0) ::close(reader);
      if (!answered) FAIL() << c.swapped_for << " held the open";
      auto& opened = *answered;
      if (auto* fd = std::get_if<int>(&opened)) {
        ::close(*fd);
        ADD_FAILURE() << c.swapped_for << " was opened";
      } else {
        EXPECT_EQ(std::get<FsError>(opened).message, "failed to open file at path: " + path + " with error: " + c.error)
            << c.swapped_for;
      }
      EXPECT_TRUE(still_swapped_in(path, c.swapped_for)) << c.swapped_for;
      std::filesystem::remove(path);
    }
  }
  EXPECT_EQ(names(), std::vector<std::string>{});
}

// The same for a file about to be replaced: swapped after its look, it is refused without
// blocking, nothing is written into what was swapped in, no temporary file is left, and what
// stands at the path stays as it is.
TEST_F(WriteWholeFile, AReplacedFileSwappedAfterItsLookIsRefusedWithoutBlocking) {
  const std::string path = (dir_ / "swapped").string();
  struct Case {
    const char* swapped_for;
    const char* error;
    const char* appended;  // an append opens the file for reading too, which a FIFO nobody reads allows
  };
  const Case cases[] = {
      {"fifo", "No such device or address", "not a regular file"},
      {"fifo with a reader", "not a regular file", "not a regular file"},
      {"link to a device", "not a regular file", "not a regular file"},
  };
  for (const auto& c : cases) {
    for (const bool append : {false, true}) {
      const std::string what = std::string(c.swapped_for) + (append ? ", appended to" : "");
      put(path, "a regular file when looked at");
      WriteOptions options;
      options.append = append;
      int reader = -1;
      auto swap = [&] { swap_in(path, c.swapped_for, reader); };
      auto answered = answered_in_time([&] { return FileReplacement::begin(path, options, writes_, swap); }, path);
      if (!answered) {
        if (reader >= 0) ::close(reader);
        FAIL() << what << " held the write";
      }
      if (auto* replacement = std::get_if<FileReplacement>(&*answered)) {
        ADD_FAILURE() << what << " was opened";
        // carried on as the service would, so that what it does to the path shows below
        if (!replacement->write("new bytes")) (void)replacement->commit();
      } else {
        EXPECT_EQ(std::get<FsError>(*answered).message,
                  "failed to open file at path: " + path + " with error: " + (append ? c.appended : c.error))
            << what;
      }
      answered.reset();
      if (reader >= 0) {
        char byte = 0;
        EXPECT_LE(::read(reader, &byte, 1), 0) << what << " was written into";
        ::close(reader);
      }
      EXPECT_TRUE(still_swapped_in(path, c.swapped_for)) << what;
      EXPECT_EQ(names(), std::vector<std::string>{"swapped"}) << what;
      std::filesystem::remove(path);
    }
  }
  // Each refusal let go of the file.
  ASSERT_FALSE(write_whole_file(path, "written", {}, writes_));
  EXPECT_EQ(read(path), "written");
}

// A terminal swapped in after the look is refused, and does not become the terminal of the
// process: a session leader without one takes on a terminal it opens for reading (as an append
// opens the file it replaces) unless the open says otherwise, and the shell may run as one.
// Each way runs in a child that leads a session of its own.
TEST_F(WriteWholeFile, ATerminalSwappedInAfterTheLookIsNotTakenOn) {
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0) GTEST_SKIP() << "no terminal to open here";
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const std::string terminal_name = ::ptsname(terminal);
  const std::string path = (dir_ / "swapped").string();
  enum class Way { Open, Whole, Append };
  for (const Way way : {Way::Open, Way::Whole, Way::Append}) {
    put(path, "a regular file when looked at");
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    if (child == 0) try {
      ::close(out[0]);
      if (::setsid() < 0) ::_exit(2);
      auto swap = [&] {
        std::filesystem::remove(path);
        std::filesystem::create_symlink(terminal_name, path);
      };
      WriteOptions options;
      options.append = way == Way::Append;
      std::string answer = "opened";
      if (way == Way::Open) {
        auto opened = open_for_writing(path, options, false, swap);
        if (auto* error = std::get_if<FsError>(&opened)) answer = error->message;
      } else {
        WritesInProgress writes;
        auto begun = FileReplacement::begin(path, options, writes, swap);
        if (auto* error = std::get_if<FsError>(&begun)) answer = error->message;
      }
      const int own_terminal = ::open("/dev/tty", O_RDONLY | O_NOCTTY);
      answer += own_terminal >= 0 ? "\ntaken on" : "\nnot taken on";
      (void)!::write(out[1], answer.data(), answer.size());
      ::_exit(0);
    } catch (...) {
      ::_exit(3);  // never back into the tests
    }
    ::close(out[1]);
    ASSERT_GT(child, 0);
    std::string answer;
    pollfd ready{out[0], POLLIN, 0};
    char buffer[512];
    while (::poll(&ready, 1, 10000) == 1) {
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    ::kill(child, SIGKILL);  // a child that has not ended by now is held
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(answer, "failed to open file at path: " + path + " with error: not a regular file\nnot taken on")
        << "way " << static_cast<int>(way);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    std::filesystem::remove(path);
  }
  ::close(terminal);
  EXPECT_EQ(names(), std::vector<std::string>{});
}

// A link is followed through a chain of links, and a link to no file yet makes the file where it
// points; the links stay links.
TEST_F(WriteWholeFile, LinksAreFollowedToWhereTheyPoint) {
  const auto real = dir_ / "real.bin";
  std::filesystem::create_symlink("chain-2", dir_ / "chain-1");
  std::filesystem::create_symlink(real, dir_ / "chain-2");
  std::filesystem::create_directories(dir_ / "sub");
  std::filesystem::create_symlink("../made.bin", dir_ / "sub" / "dangling");
  std::filesystem::create_symlink("loop-b", dir_ / "loop-a");
  std::filesystem::create_symlink("loop-a", dir_ / "loop-b");
  put(real, "old");

  ASSERT_FALSE(write_whole_file((dir_ / "chain-1").string(), "through two links", {}, writes_));
  EXPECT_EQ(read(real), "through two links");
  EXPECT_EQ(write_target((dir_ / "chain-1").string()), real.string());

  const std::string dangling = (dir_ / "sub" / "dangling").string();
  EXPECT_EQ(write_target(dangling), (dir_ / "made.bin").string());
  WriteOptions fresh;
  fresh.create_new = true;
  auto error = write_whole_file(dangling, "x", fresh, writes_);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "failed to open file at path: " + dangling + " with error: File exists");
  WriteOptions existing;
  existing.create = false;
  error = write_whole_file(dangling, "x", existing, writes_);
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find("No such file or directory"), std::string::npos) << error->message;
  ASSERT_FALSE(write_whole_file(dangling, "made where the link points", {}, writes_));
  EXPECT_EQ(read(dir_ / "made.bin"), "made where the link points");
  for (const char* link : {"chain-1", "chain-2", "sub/dangling"}) EXPECT_TRUE(std::filesystem::is_symlink(dir_ / link)) << link;

  error = write_whole_file((dir_ / "loop-a").string(), "x", {}, writes_);
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find("Too many levels of symbolic links"), std::string::npos) << error->message;
  EXPECT_EQ(names(), (std::vector<std::string>{"chain-1", "chain-2", "loop-a", "loop-b", "made.bin", "real.bin", "sub"}));
}

// Links in shared folders, where the system protects them: followed by their owner, or where the
// folder's owner made them; elsewhere always.
TEST(MayFollowLink, ALinkPlantedInASharedFolderIsNotFollowed) {
  constexpr uid_t kRoot = 0, kUser = 1000, kOther = 1001;
  struct Case {
    mode_t folder_mode;
    uid_t folder_owner, link_owner, follower;
    bool protect, followed;
  };
  const Case cases[] = {
      {01777, kRoot, kOther, kUser, true, false},  // another user's link in /tmp
      {01777, kRoot, kOther, kRoot, true, false},  // root is held to it too
      {01777, kRoot, kUser, kUser, true, true},    // the follower's own link
      {01777, kRoot, kRoot, kUser, true, true},    // the folder owner's link
      {01777, kOther, kOther, kUser, true, true},  // a shared folder of the link's owner
      {01777, kRoot, kOther, kUser, false, true},  // links not protected on this system
      {0777, kRoot, kOther, kUser, true, true},    // writable by all, not sticky
      {01775, kRoot, kOther, kUser, true, true},   // sticky, not writable by all
      {0755, kOther, kOther, kUser, true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(may_follow_link(c.folder_mode, c.folder_owner, c.link_owner, c.follower, c.protect), c.followed)
        << std::oct << c.folder_mode << std::dec << " folder " << c.folder_owner << " link " << c.link_owner << " follower "
        << c.follower << " protected " << c.protect;
}

// What a write into a file leaves of its mode, as the system decides it for a write by the user.
TEST(ModeKeptByWrite, SetIdBitsGoUnlessTheUserMayKeepThem) {
  struct Case {
    mode_t mode;
    bool may_keep_set_id, in_file_group;
    mode_t kept;
  };
  const Case cases[] = {
      {0644, false, true, 0644},
      {S_IFREG | 0640, false, false, 0640},  // the file's type is no bit of its mode
      {04755, false, true, 0755},             // set-user-ID always goes
      {02775, false, true, 0775},             // set-group-ID with group-execute goes
      {02664, false, true, 02664},            // without it, a locking mark, it stays for the group
      {02664, false, false, 0664},            // but not for a user outside the group
      {01755, false, false, 01755},           // the sticky bit stays
      {06775, false, true, 0775},
      {07777, false, true, 01777},
      {07777, true, false, 07777},            // a user who may keep set-ID bits keeps every bit
      {06755, true, true, 06755},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mode_kept_by_write(c.mode, c.may_keep_set_id, c.in_file_group), c.kept)
        << std::oct << c.mode << std::dec << " keeps set-ID " << c.may_keep_set_id << " in group " << c.in_file_group;
}

// A file is replaced by a new one only where the new one is the file in all a write keeps.
TEST(WrittenInPlace, WhereANewFileCouldNotBeTheSameOrCarryWhatAWriteKeeps) {
  constexpr uid_t kRoot = 0, kUser = 1000, kOther = 1001;
  constexpr gid_t kUsers = 1000, kShared = 2000, kOthers = 1001;
  struct Case {
    const char* what;
    mode_t mode;
    uid_t owner;
    gid_t group;
    nlink_t links;
    gid_t new_group;  // the temporary file's group (its owner is the user writing)
    bool beside, in_group, root;
    bool in_place;
  };
  const Case cases[] = {
      {"the user's own file", 0644, kUser, kUsers, 1, kUsers, true, true, false, false},
      {"with a second name", 0644, kUser, kUsers, 2, kUsers, true, true, false, true},
      {"in a folder that takes no new file", 0644, kUser, kUsers, 1, kUsers, false, true, false, true},
      {"of another group of the user's", 0644, kUser, kShared, 1, kUsers, true, true, false, false},
      {"of a group the user is not in", 0664, kUser, kOthers, 1, kUsers, true, false, false, true},
      {"of that group, from a folder that gives it", 0664, kUser, kOthers, 1, kOthers, true, false, false, false},
      {"set-group-ID of that group", 02664, kUser, kOthers, 1, kOthers, true, false, false, true},
      {"set-group-ID with group-execute of that group", 02674, kUser, kOthers, 1, kOthers, true, false, false, true},
      {"set-group-ID of the user's group", 02775, kUser, kUsers, 1, kUsers, true, true, false, false},
      {"set-user-ID", 04755, kUser, kUsers, 1, kUsers, true, true, false, false},
      {"sticky", 01644, kUser, kUsers, 1, kUsers, true, true, false, false},
      {"another user's file", 0666, kOther, kOthers, 1, kUsers, true, false, false, true},
      {"another user's file, in the user's group", 0664, kOther, kUsers, 1, kUsers, true, true, false, true},
      {"another user's file, written by root", 0644, kOther, kOthers, 1, kRoot, true, false, true, false},
      {"another user's set-group-ID file, by root", 02775, kOther, kOthers, 1, kRoot, true, false, true, false},
      {"with a second name, by root", 0644, kOther, kOthers, 2, kRoot, true, false, true, true},
  };
  for (const auto& c : cases) {
    const ReplacementFacts facts{.mode = S_IFREG | c.mode,
                                 .owner = c.owner,
                                 .group = c.group,
                                 .links = c.links,
                                 .new_owner = c.root ? kRoot : kUser,
                                 .new_group = c.new_group,
                                 .beside = c.beside,
                                 .in_file_group = c.in_group,
                                 .may_chown = c.root,
                                 .may_keep_set_id = c.root,
                                 .attributes = {},
                                 .may_set_privileged = c.root};
    EXPECT_EQ(written_in_place(facts), c.in_place) << c.what;
  }
}

// What a write into a file does to an extended attribute, and whether the user may give it to a new file.
TEST(AttributeFate, AsAWriteLeavesItAndAsTheUserMaySetIt) {
  using enum AttributeFate;
  struct Case {
    const char* name;
    AttributeFate by_user, by_root;
  };
  const Case cases[] = {
      {"user.note", Carried, Carried},
      {"user.", Carried, Carried},
      {"system.posix_acl_access", Carried, Carried},  // the access list: the owner of a file sets it
      {"security.capability", Lost, Lost},            // file capabilities go with any write, root's too
      {"security.selinux", Unsettable, Carried},
      {"security.capability.x", Unsettable, Carried},
      {"trusted.overlay.origin", Unsettable, Carried},
      {"system.posix_acl_default", Unsettable, Unsettable},  // a folder's alone
      {"system.nfs4_acl", Unsettable, Unsettable},
      {"system.posix_acl_access.x", Unsettable, Unsettable},
      {"users.note", Unsettable, Unsettable},
      {"user", Unsettable, Unsettable},
      {"USER.note", Unsettable, Unsettable},
      {"", Unsettable, Unsettable},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(attribute_fate(c.name, false), c.by_user) << c.name;
    EXPECT_EQ(attribute_fate(c.name, true), c.by_root) << c.name;
  }
}

// A file is written in place where it holds an attribute a write keeps that the user cannot give
// the new file, unless the new file holds it already.
TEST(WrittenInPlace, WhereTheUserCannotGiveTheNewFileAnAttributeAWriteKeeps) {
  struct Case {
    const char* what;
    std::vector<FileAttribute> attributes;
    bool privileged;
    bool in_place;
  };
  const Case cases[] = {
      {"no attributes", {}, false, false},
      {"a user attribute", {{"user.note"}}, false, false},
      {"an access list", {{"system.posix_acl_access"}}, false, false},
      {"file capabilities, which the write takes away", {{"security.capability"}}, false, false},
      {"a security label", {{"security.selinux"}}, false, true},
      {"a security label the new file has already", {{"security.selinux", true}}, false, false},
      {"a security label, by root", {{"security.selinux"}}, true, false},
      {"a trusted attribute, by root", {{"trusted.note"}}, true, false},
      {"an NFSv4 access list, by root", {{"system.nfs4_acl"}}, true, true},
      {"an NFSv4 access list the new file has already", {{"system.nfs4_acl", true}}, true, false},
      {"user attributes and a label", {{"user.a"}, {"system.posix_acl_access"}, {"security.smack"}}, false, true},
  };
  for (const auto& c : cases) {
    const ReplacementFacts facts{.mode = S_IFREG | 0644,
                                 .owner = 1000,
                                 .group = 1000,
                                 .new_owner = 1000,
                                 .new_group = 1000,
                                 .in_file_group = true,
                                 .attributes = c.attributes,
                                 .may_set_privileged = c.privileged};
    EXPECT_EQ(written_in_place(facts), c.in_place) << c.what;
  }
}

// A write through a link that another user planted in a shared folder is refused where links are
// protected, the file it points to untouched; the same link in a folder of one's own is followed.
TEST_F(WriteWholeFile, ALinkPlantedInASharedFolderLeadsNowhere) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const auto shared = dir_ / "shared";
  std::filesystem::create_directories(shared);
  ::chmod(shared.c_str(), 01777);
  const auto victim = dir_ / "victim.bin";
  put(victim, "precious");
  const auto planted = shared / "report.pdf";
  std::filesystem::create_symlink(victim, planted);
  ASSERT_EQ(::lchown(planted.c_str(), nobody->pw_uid, nobody->pw_gid), 0);

  EXPECT_EQ(write_target(planted.string(), true), std::nullopt);
  EXPECT_EQ(write_target(planted.string(), false), victim.string());
  // the same link in a folder that is not shared
  ::chmod(shared.c_str(), 0755);
  EXPECT_EQ(write_target(planted.string(), true), victim.string());
  ::chmod(shared.c_str(), 01777);
  if (links_protected()) {
    auto error = write_whole_file(planted.string(), "overwritten", {}, writes_);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "failed to open file at path: " + planted.string() + " with error: Permission denied");
  }
  EXPECT_EQ(read(victim), "precious");
  EXPECT_TRUE(std::filesystem::is_symlink(planted));
}

struct FileFacts {
  ino_t inode;
  nlink_t links;
  uid_t owner;
  gid_t group;
  unsigned mode;
};
FileFacts facts_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return {st.st_ino, st.st_nlink, st.st_uid, st.st_gid, static_cast<unsigned>(st.st_mode & 07777)};
}

// How a write comes: the whole body at once, appended, or a body that ends one byte short of the
// length it declared; or, to compare with, a plain write into the file itself.
enum class Way { Whole, Append, CutShort, IntoTheFile };

// Writes `text` to each path the way given in a child process, as `user` when the test runs as
// root (the child gives root up as runuser does: the user's groups, group and user id), as the
// test's own user otherwise, and answers each write's error text ("" for a write that succeeded).
std::vector<std::string> write_as(const passwd* user, const std::vector<std::pair<std::string, Way>>& writes_to,
                                  const std::string& text) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    if (user && (::initgroups(user->pw_name, user->pw_gid) != 0 || ::setgid(user->pw_gid) != 0 ||
                 ::setuid(user->pw_uid) != 0 || ::setuid(0) == 0))
      ::_exit(2);
    WritesInProgress writes;
    std::string answers;
    for (const auto& [path, way] : writes_to) {
      std::optional<FsError> error;
      if (way == Way::IntoTheFile) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        const int failure = fd < 0 ? errno : write_fully(fd, text);
        if (fd >= 0) ::close(fd);
        if (failure) error = FsError{std::strerror(failure)};
      } else if (way == Way::CutShort) {
        auto begun = StreamedFileWrite::begin(path, {}, text.size() + 1, 1 << 20, writes);
        if (auto* refused = std::get_if<FsError>(&begun)) error = *refused;
        else if (!(error = std::get<StreamedFileWrite>(begun).take(text))) error = std::get<StreamedFileWrite>(begun).end(std::nullopt);
      } else {
        WriteOptions options;
        options.append = way == Way::Append;
        error = write_whole_file(path, text, options, writes);
      }
      answers += (error ? error->message : std::string()) + "\n";
    }
    (void)!::write(out[1], answers.data(), answers.size());
    ::_exit(0);
  }
  ::close(out[1]);
  std::string answers;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) answers.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
  std::vector<std::string> lines;
  std::istringstream in(answers);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A replaced file keeps what writing it in place keeps, for a user who is not root: its owner,
// group, links and identity, the mode bits a write into it leaves (each file's twin is written
// into to show them), and the refusal of a file the user may not write; a link to no file makes
// the file where it points. A file whose bytes must go into the file itself is untouched
// until all have come. Run as root, root makes the files of two users and the writes run as the
// user nobody; run as any other user (runuser -u nobody -- ...), the writes are that user's and
// only the cases of another user's files, which only root can make, are left out.
TEST_F(WriteWholeFile, AReplacedFileKeepsOwnerLinksAndRefusal) {
  const bool root = ::geteuid() == 0;
  // Longer than the new bytes: a file written into in place must not keep the old ones' end.
  const std::string old_bytes = "the old bytes, longer than the new";
  const passwd* nobody = root ? ::getpwnam("nobody") : nullptr;
  if (root) {
    ASSERT_NE(nobody, nullptr);
  }
  const uid_t user = root ? nobody->pw_uid : ::geteuid();
  const gid_t group = root ? nobody->pw_gid : ::getegid();
  // A shared folder, as /tmp is (anyone may add files, only the owner removes or replaces one), a
  // folder anyone may change (a new file may take another's place there), a folder of the user's
  // own, and a folder the user may not add files to.
  const auto shared = dir_ / "shared";
  const auto open = dir_ / "open";
  const auto own = dir_ / "own";
  const auto closed = dir_ / "closed";
  // And, made by root, a folder whose new files take its group, root's.
  const auto root_group = dir_ / "root-group";
  std::vector<std::filesystem::path> folders{shared, open, own, closed};
  if (root) folders.push_back(root_group);
  for (const auto& folder : folders) std::filesystem::create_directories(folder);
  if (root) ::chmod(root_group.c_str(), 02777);
  ::chmod(dir_.c_str(), 0755);
  ::chmod(shared.c_str(), 01777);
  ::chmod(open.c_str(), 0777);
  ASSERT_EQ(::chown(own.c_str(), user, group), 0);
  const std::string mine_in_closed = "mine-" + std::to_string(::getpid()) + ".bin";

  struct Case {
    std::filesystem::path file;
    uid_t owner;
    gid_t group;
    unsigned mode;
    Way way;
    const char* refused;  // why the file is not opened, or nullptr
    bool same_file;       // written into the file itself, not replaced by a new one
    std::optional<unsigned> kept = std::nullopt;  // the mode after the write, where it is not the mode before
  };
  std::vector<Case> cases = {
      {shared / "own.bin", user, group, 0640, Way::Whole, nullptr, false},
      {own / "own.bin", user, group, 0600, Way::Whole, nullptr, false},
      {shared / "read-only.bin", user, group, 0444, Way::Whole, "Permission denied", true},
      {own / "read-only.bin", user, group, 0444, Way::Whole, "Permission denied", true},
      {own / "read-only-appended.bin", user, group, 0444, Way::Append, "Permission denied", true},
      {own / "read-only-cut-short.bin", user, group, 0444, Way::CutShort, "Permission denied", true},
      // a file with a second name
      {shared / "linked.bin", user, group, 0644, Way::Whole, nullptr, true},
      {own / "linked-cut-short.bin", user, group, 0644, Way::CutShort, nullptr, true},
      // a file in a folder that takes no new file: the bytes wait in the temporary folder
      {closed / mine_in_closed, user, group, 0644, Way::Whole, nullptr, true},
      {closed / ("cut-short-" + mine_in_closed), user, group, 0644, Way::CutShort, nullptr, true},
      // set-ID and sticky bits: set-user-ID goes, set-group-ID with group-execute goes, the rest stay
      {shared / "setgid.bin", user, group, 02775, Way::Whole, nullptr, false, 0775},
      {own / "setgid-without-group-execute.bin", user, group, 02664, Way::Whole, nullptr, false},
      {own / "sticky.bin", user, group, 01755, Way::Whole, nullptr, false},
      {own / "sticky-appended.bin", user, group, 01644, Way::Append, nullptr, false},
      {own / "setuid.bin", user, group, 04755, Way::Whole, nullptr, false, 0755},
      {own / "setuid-setgid.bin", user, group, 06775, Way::Whole, nullptr, false, 0775},
      {closed / ("setgid-" + mine_in_closed), user, group, 02775, Way::Whole, nullptr, true, 0775},
      {closed / ("sticky-" + mine_in_closed), user, group, 01644, Way::Whole, nullptr, true},
  };
  if (root) {
    const std::vector<Case> others = {
        {shared / "others.bin", 0, 0, 0644, Way::Whole, "Permission denied", true},
        {own / "others.bin", 0, 0, 0644, Way::Whole, "Permission denied", true},
        // another user's file the user may write: its owner cannot go to a new file
        {shared / "group-writable.bin", 0, group, 0664, Way::Whole, nullptr, true},
        {shared / "group-writable-appended.bin", 0, group, 0664, Way::Append, nullptr, true},
        {shared / "group-writable-cut-short.bin", 0, group, 0664, Way::CutShort, nullptr, true},
        // the same where a new file could take its place, and one anyone may write
        {open / "group-writable.bin", 0, group, 0664, Way::Whole, nullptr, true},
        {own / "writable-by-all.bin", 0, 0, 0666, Way::Whole, nullptr, true},
        // the user's own file in a group the user is not in
        {shared / "other-group.bin", user, 0, 0664, Way::Whole, nullptr, true},
        // another user's set-group-ID file that the user's group may write: the bit stays for the group
        {shared / "group-writable-setgid.bin", 0, group, 02664, Way::Whole, nullptr, true},
        {shared / "group-writable-setgid-executable.bin", 0, group, 02674, Way::Whole, nullptr, true, 0674},
        // the user's own set-group-ID file of root's group, where a new file would be of that group too
        {root_group / "setgid.bin", user, 0, 02674, Way::Whole, nullptr, true, 0674},
        {root_group / "other-group.bin", user, 0, 0664, Way::Whole, nullptr, false},
    };
    cases.insert(cases.end(), others.begin(), others.end());
  }
  // Each file written through the service has a twin that is written into as it stands.
  auto twin_of = [](const Case& c) { return c.file.string() + ".twin"; };
  auto has_twin = [](const Case& c) { return !c.refused && c.way != Way::CutShort; };
  for (const auto& c : cases) {
    for (const auto& file : has_twin(c) ? std::vector<std::string>{c.file, twin_of(c)} : std::vector<std::string>{c.file}) {
      put(file, old_bytes);
      ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0) << file;
      ASSERT_EQ(::chmod(file.c_str(), c.mode), 0) << file;
    }
  }
  const auto second_name = shared / "linked-too.bin";
  std::filesystem::create_hard_link(shared / "linked.bin", second_name);
  std::filesystem::create_hard_link(own / "linked-cut-short.bin", own / "linked-cut-short-too.bin");
  // links of the user's own: to no file yet, and to the read-only file
  const auto dangling = own / "dangling";
  const auto to_read_only = own / "to-read-only";
  std::filesystem::create_symlink("made-here.bin", dangling);
  std::filesystem::create_symlink("read-only.bin", to_read_only);
  for (const auto& link : {dangling, to_read_only}) ASSERT_EQ(::lchown(link.c_str(), user, group), 0);
  ::chmod(closed.c_str(), 0555);
  const auto never = closed / "never.bin";

  std::vector<std::pair<std::string, Way>> writes;
  std::vector<FileFacts> before;
  for (const auto& c : cases) {
    writes.emplace_back(c.file.string(), c.way);
    before.push_back(facts_of(c.file.string()));
  }
  writes.emplace_back(never.string(), Way::Whole);
  writes.emplace_back(dangling.string(), Way::Whole);
  writes.emplace_back(to_read_only.string(), Way::Whole);
  for (const auto& c : cases)
    if (has_twin(c)) writes.emplace_back(twin_of(c), Way::IntoTheFile);
  const auto answers = write_as(nobody, writes, "new bytes");
  ::chmod(closed.c_str(), 0755);
  ASSERT_EQ(answers.size(), writes.size());

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    const std::string path = c.file.string();
    const FileFacts after = facts_of(path);
    if (c.refused) {
      EXPECT_EQ(answers[i], "failed to open file at path: " + path + " with error: " + c.refused) << path;
      EXPECT_EQ(read(c.file), old_bytes) << path;
    } else if (c.way == Way::CutShort) {
      EXPECT_EQ(answers[i], "the request body has 9 bytes, not the 10 declared") << path;
      EXPECT_EQ(read(c.file), old_bytes) << path;
    } else {
      EXPECT_EQ(answers[i], "") << path;
      EXPECT_EQ(read(c.file), c.way == Way::Append ? old_bytes + "new bytes" : "new bytes") << path;
    }
    EXPECT_EQ(after.owner, c.owner) << path;
    EXPECT_EQ(after.group, c.group) << path;
    EXPECT_EQ(after.mode, c.kept.value_or(c.mode)) << path;
    if (has_twin(c)) {
      EXPECT_EQ(after.mode, facts_of(twin_of(c)).mode) << path << " and what a write into it leaves";
    }
    EXPECT_EQ(after.links, before[i].links) << path;
    if (c.same_file) {
      EXPECT_EQ(after.inode, before[i].inode) << path;
    }
  }
  EXPECT_EQ(read(second_name), "new bytes");
  EXPECT_EQ(read(own / "linked-cut-short-too.bin"), old_bytes);
  const std::size_t n = cases.size();
  EXPECT_EQ(answers[n], "failed to open file at path: " + never.string() + " with error: Permission denied");
  EXPECT_FALSE(std::filesystem::exists(never));
  EXPECT_EQ(answers[n + 1], "");
  EXPECT_EQ(read(own / "made-here.bin"), "new bytes");
  EXPECT_EQ(facts_of((own / "made-here.bin").string()).owner, user);
  EXPECT_EQ(answers[n + 2], "failed to open file at path: " + to_read_only.string() + " with error: Permission denied");
  EXPECT_EQ(read(own / "read-only.bin"), old_bytes);
  for (const auto& link : {dangling, to_read_only}) EXPECT_TRUE(std::filesystem::is_symlink(link)) << link;
  // Nothing of the writes is left behind, beside the files or in the temporary folder.
  for (const auto& folder : folders) {
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().filename().string().starts_with(".")) left.push_back(entry.path());
    EXPECT_EQ(left, std::vector<std::string>{}) << folder;
  }
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
    EXPECT_EQ(entry.path().filename().string().find(mine_in_closed), std::string::npos) << entry.path();
}

// A file's extended attributes, every one the test's user sees, by name.
std::map<std::string, std::string> attributes_of(const std::string& path) {
  std::map<std::string, std::string> attributes;
  std::string names(65536, '\0');
  const ssize_t size = ::llistxattr(path.c_str(), names.data(), names.size());
  EXPECT_GE(size, 0) << path << ": " << std::strerror(errno);
  for (std::size_t at = 0; size > 0 && at < static_cast<std::size_t>(size); at = names.find('\0', at) + 1) {
    const std::string name = names.c_str() + at;
    std::string value(65536, '\0');
    const ssize_t length = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
    EXPECT_GE(length, 0) << path << " " << name;
    value.resize(static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
    attributes[name] = value;
  }
  return attributes;
}

// A file's access list as text ("user::rw-,group::r--,other::r--" for one that is only the mode).
std::string access_list_of(const std::string& path) {
  acl_t list = ::acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
  if (!list) return std::string("(none: ") + std::strerror(errno) + ")";
  char* text = ::acl_to_any_text(list, nullptr, ',', TEXT_NUMERIC_IDS);
  std::string out = text ? text : "(unreadable)";
  ::acl_free(text);
  ::acl_free(list);
  return out;
}

// Gives `path` the access list `text`: an error text, or "".
std::string set_access_list(const std::string& path, const char* text, acl_type_t type = ACL_TYPE_ACCESS) {
  acl_t list = ::acl_from_text(text);
  if (!list) return std::string("unreadable list ") + text;
  const int set = ::acl_set_file(path.c_str(), type, list);
  const int error = errno;
  ::acl_free(list);
  return set == 0 ? "" : std::strerror(error);
}

// A replaced file keeps the extended attributes and the access list that a write into it keeps
// (each file's twin is written into to show them) and loses what such a write loses: file
// capabilities. Where the user cannot give the new file an attribute, the file is written in
// place. Run as root, root makes the files and their attributes and the writes run as the user
// nobody and as root; run as any other user, the writes are that user's, and only the cases whose
// attributes only root can make are left out. (A trusted attribute is listed only to root, so a
// user can neither carry nor see it.)
TEST_F(WriteWholeFile, AReplacedFileKeepsItsAttributesAndAccessList) {
  const bool root = ::geteuid() == 0;
  const passwd* nobody = root ? ::getpwnam("nobody") : nullptr;
  if (root) {
    ASSERT_NE(nobody, nullptr);
  }
  const uid_t user = root ? nobody->pw_uid : ::geteuid();
  const gid_t group = root ? nobody->pw_gid : ::getegid();
  // The user's own folder, and one whose default access list gives its new files a list of their
  // own (user 1 may write them); the files of both are the user's.
  const auto own = dir_ / "own";
  const auto listing = dir_ / "listing";
  for (const auto& folder : {own, listing}) {
    std::filesystem::create_directories(folder);
    ASSERT_EQ(::chown(folder.c_str(), user, group), 0);
  }
  ::chmod(dir_.c_str(), 0755);
  {
    // This folder must hold user attributes and access lists, or the test shows nothing.
    const std::string probe = (own / "probe").string();
    put(probe, "");
    ASSERT_EQ(::setxattr(probe.c_str(), "user.probe", "1", 1, 0), 0)
        << dir_ << " holds no user attributes (" << std::strerror(errno)
        << "): run the tests with TMPDIR on a file system that does";
    ASSERT_EQ(set_access_list(probe, "u::rw-,u:1:rw-,g::r--,m::rw-,o::r--"), "")
        << dir_ << " holds no access lists: run the tests with TMPDIR on a file system that does";
    std::filesystem::remove(probe);
  }
  ASSERT_EQ(set_access_list(listing.string(), "u::rwx,u:1:rw-,g::r-x,m::rwx,o::r-x", ACL_TYPE_DEFAULT), "");

  const std::string issue_list = "user::rw-,user:1:rw-,group::r--,mask::rw-,other::r--";
  using Attributes = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    std::filesystem::path file;
    unsigned mode;
    Attributes attributes;       // given to the file by root, or by the user where no root is needed
    const char* list;            // its access list, or nullptr for one that is only the mode
    Way way;
    bool by_root;                // written by root, not by the user
    bool needs_root;             // made only where the test runs as root
    bool same_file;              // written into the file itself
    std::vector<std::string> kept;  // the attributes after the write
    std::string list_after;
  };
  std::vector<Case> cases = {
      {own / "note.bin", 0644, {{"user.note", "kept as it was"}}, nullptr, Way::Whole, false, false, false,
       {"user.note"}, "user::rw-,group::r--,other::r--"},
      // the group may only read, user 1 may write
      {own / "listed.bin", 0664, {}, issue_list.c_str(), Way::Whole, false, false, false,
       {"system.posix_acl_access"}, issue_list},
      {own / "listed-appended.bin", 0664, {{"user.a", "1"}, {"user.b", std::string("\0\xff", 2)}}, issue_list.c_str(),
       Way::Append, false, false, false, {"system.posix_acl_access", "user.a", "user.b"}, issue_list},
      // a file without a list of its own in a folder whose new files get one: the new file gets none
      {listing / "unlisted.bin", 0644, {}, nullptr, Way::Whole, false, false, false, {}, "user::rw-,group::r--,other::r--"},
      {listing / "listed.bin", 0664, {}, issue_list.c_str(), Way::Whole, false, false, false, {"system.posix_acl_access"},
       issue_list},
      // file capabilities go with the write; a security attribute the user cannot set keeps the file in place
      {own / "capable.bin", 0755, {{"security.capability", ""}, {"user.note", "x"}}, nullptr, Way::Whole, false, true, false,
       {"user.note"}, "user::rwx,group::r-x,other::r-x"},
      {own / "labelled.bin", 0664, {{"security.orvanti", "label"}, {"user.note", "x"}}, issue_list.c_str(), Way::Whole,
       false, true, true, {"security.orvanti", "system.posix_acl_access", "user.note"}, issue_list},
      // root carries every attribute a write keeps, to another user's file too
      {own / "by-root.bin", 0664,
       {{"security.orvanti", "label"}, {"trusted.orvanti", "trust"}, {"user.note", "x"}}, issue_list.c_str(), Way::Whole,
       true, true, false, {"security.orvanti", "system.posix_acl_access", "trusted.orvanti", "user.note"}, issue_list},
      {own / "capable-by-root.bin", 0755, {{"security.capability", ""}}, nullptr, Way::Whole, true, true, false, {},
       "user::rwx,group::r-x,other::r-x"},
  };
  // File capabilities: a version-2 record that lets the program use CAP_NET_RAW.
  const std::uint32_t capability[5] = {0x02000000u | 1u, 1u << 13, 0, 0, 0};
  std::erase_if(cases, [&](const Case& c) { return c.needs_root && !root; });
  auto twin_of = [](const Case& c) { return c.file.string() + ".twin"; };
  for (const auto& c : cases) {
    for (const std::string& file : {c.file.string(), twin_of(c)}) {
      put(file, "the old bytes, longer than the new");
      ASSERT_EQ(::chown(file.c_str(), user, group), 0) << file;
      ASSERT_EQ(::chmod(file.c_str(), c.mode), 0) << file;
      // one the folder gave goes, so that the file's list is as the case says
      if (!c.list) (void)::removexattr(file.c_str(), "system.posix_acl_access");
      if (c.list) {
        ASSERT_EQ(set_access_list(file, c.list), "") << file;
      }
      for (const auto& [name, value] : c.attributes) {
        const bool capable = name == "security.capability";
        ASSERT_EQ(::setxattr(file.c_str(), name.c_str(), capable ? static_cast<const void*>(capability) : value.data(),
                             capable ? sizeof capability : value.size(), 0),
                  0)
            << file << " " << name << ": " << std::strerror(errno);
      }
    }
  }
  std::vector<FileFacts> before;
  for (const auto& c : cases) before.push_back(facts_of(c.file.string()));
  // The user's writes and root's, each beside the write into the twins.
  std::vector<std::string> answers(cases.size());
  for (const bool by_root : {false, true}) {
    std::vector<std::pair<std::string, Way>> writes;
    std::vector<std::size_t> which;
    for (std::size_t i = 0; i < cases.size(); ++i)
      if (cases[i].by_root == by_root) {
        writes.emplace_back(cases[i].file.string(), cases[i].way);
        which.push_back(i);
      }
    if (writes.empty()) continue;
    for (const std::size_t i : which) writes.emplace_back(twin_of(cases[i]), cases[i].way == Way::Append ? Way::Append : Way::IntoTheFile);
    const auto written = write_as(by_root ? nullptr : nobody, writes, "new bytes");
    ASSERT_EQ(written.size(), writes.size());
    for (std::size_t k = 0; k < which.size(); ++k) answers[which[k]] = written[k];
    for (std::size_t k = which.size(); k < written.size(); ++k) EXPECT_EQ(written[k], "") << writes[k].first;
  }

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    const std::string path = c.file.string();
    EXPECT_EQ(answers[i], "") << path;
    EXPECT_EQ(read(c.file), c.way == Way::Append ? "the old bytes, longer than the newnew bytes" : "new bytes") << path;
    const auto attributes = attributes_of(path);
    std::vector<std::string> names;
    for (const auto& [name, value] : attributes) names.push_back(name);
    EXPECT_EQ(names, c.kept) << path;
    for (const auto& [name, value] : c.attributes)
      if (attributes.contains(name)) {
        EXPECT_EQ(attributes.at(name), value) << path << " " << name;
      }
    EXPECT_EQ(access_list_of(path), c.list_after) << path;
    EXPECT_EQ(attributes, attributes_of(twin_of(c))) << path << " and what a write into it leaves";
    EXPECT_EQ(access_list_of(path), access_list_of(twin_of(c))) << path;
    const FileFacts after = facts_of(path);
    EXPECT_EQ(after.mode, facts_of(twin_of(c)).mode) << path;
    EXPECT_EQ(after.owner, user) << path;
    EXPECT_EQ(after.group, group) << path;
    EXPECT_EQ(after.inode == before[i].inode, c.same_file) << path;
  }
  for (const auto& folder : {own, listing})
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

// Root keeps every bit on a write into a file, so a file root replaces keeps its whole mode, and
// its owner and group, whoever they are.
TEST_F(WriteWholeFile, AFileRootReplacesKeepsEveryModeBit) {
  if (::geteuid() != 0) GTEST_SKIP() << "run as root, and again as another user by the table above";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  struct Case {
    const char* name;
    uid_t owner;
    gid_t group;
    unsigned mode;
    std::optional<std::uint32_t> asked = std::nullopt;  // bits asked for, for a file with a second name
  };
  const Case cases[] = {
      {"setgid.bin", 0, 0, 02775},
      {"setgid-without-group-execute.bin", nobody->pw_uid, 0, 02664},
      {"sticky.bin", nobody->pw_uid, nobody->pw_gid, 01755},
      {"setuid.bin", nobody->pw_uid, nobody->pw_gid, 04755},
      {"every-bit.bin", 0, nobody->pw_gid, 07777},
      // written in place: the bits asked for go only to a file of root's own
      {"others-linked.bin", nobody->pw_uid, nobody->pw_gid, 0644, 0600},
  };
  for (const auto& c : cases) {
    const std::string file = (dir_ / c.name).string();
    put(file, "old bytes, longer than the new");
    ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0) << file;
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0) << file;
    WriteOptions options;
    options.mode = c.asked;
    if (c.asked) std::filesystem::create_hard_link(file, file + ".second");
    ASSERT_FALSE(write_whole_file(file, "new bytes", options, writes_)) << file;
    if (c.asked) {
      EXPECT_EQ(read(file + ".second"), "new bytes") << file;
      std::filesystem::remove(file + ".second");
    }
    const FileFacts after = facts_of(file);
    EXPECT_EQ(read(file), "new bytes") << file;
    EXPECT_EQ(after.mode, c.mode) << file;
    EXPECT_EQ(after.owner, c.owner) << file;
    EXPECT_EQ(after.group, c.group) << file;
  }
  EXPECT_EQ(names().size(), std::size(cases));
}

}  // namespace
}  // namespace orvanti::services
