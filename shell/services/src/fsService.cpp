// The file-system service: writes only to paths the user chose in the save dialog, each file
// replaced whole or not at all, one write a file at a time. Writes run on a worker thread and
// answer through the reply, never blocking the main loop.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>

#include "context/bridgeRequest.hpp"
#include "orvanti/services/fsRequest.h"
#include "orvanti/services/services.h"

namespace orvanti::services {

namespace {

// A file opened with "plugin:fs|open", written with "plugin:fs|write", closed with
// "plugin:resources|close". It holds its file's claim while open, so no other write of that file
// runs meanwhile; its own writes take turns, each written whole before the next begins, and a
// write waiting for its turn, or for a piece of its body, holds no thread.
class OpenFile final : public runtime::Resource, public std::enable_shared_from_this<OpenFile> {
 public:
  OpenFile(int fd, WritesInProgress::Claim claim) : fd_(fd), claim_(std::move(claim)) {}
  // Queued and running writes hold a shared pointer to this object, so the descriptor is closed
  // only after the last of them lets go, even if the page closed the resource earlier. Members are
  // destroyed after this body, so claim_ outlasts the open descriptor.
  ~OpenFile() override { ::close(fd_); }

  // Worker thread.
  void write_bytes(std::string bytes, runtime::Reply reply) {
    auto self = shared_from_this();
    // Bytes and reply sit in one shared pair because std::function may copy its callable; copies
    // of the closure then share the pair.
    auto job = std::make_shared<std::pair<std::string, runtime::Reply>>(std::move(bytes), std::move(reply));
    take_turn([self, job] {
      // write_fully gives zero on success and otherwise the error number that strerror turns into
      // text. Both outcomes reach turn_done, so a failed write does not hold up those queued
      // behind it.
      if (int failure = write_fully(self->fd_, job->first))
        job->second.fail(std::string("failed to write to the file: ") + std::strerror(failure));
      else job->second.ok(std::to_string(job->first.size()));
      self->turn_done();
    });
  }
  // Worker thread.
  void write_body(std::shared_ptr<runtime::BodyStream> body, std::optional<std::uint64_t> declared, runtime::Reply reply) {
    auto self = shared_from_this();
    auto sink = std::make_shared<Sink>(self, declared, std::move(reply));
    // This closure need not see the body finish: the turn stays taken until Sink::end calls
    // turn_done. A pour that never ended its sink would leave every later write of this file
    // waiting.
    take_turn([body, sink] { body->pour(sink); });
  }

 private:
  // Writes one body into the file and answers with the count written.
  class Sink final : public runtime::BodySink {
   public:
    // Holding the file here keeps its descriptor open for as long as the body is still arriving.
    Sink(std::shared_ptr<OpenFile> file, std::optional<std::uint64_t> declared, runtime::Reply reply)
        : file_(std::move(file)), declared_(declared), reply_(std::move(reply)) {}
    std::optional<std::string> take(std::string_view chunk) override {
      // The limit is tested before writing, so the chunk that would cross it is left out entirely.
      // Were the limit 10 with 8 bytes written, a chunk of 3 would be refused and the file would
      // keep the 8.
      if (written_ + chunk.size() > context::kFileBodyLimit) return context::body_limit_refusal(context::kFileBodyLimit);
      written_ += chunk.size();
      if (int failure = write_fully(file_->fd_, chunk)) return std::string("failed to write to the file: ") + std::strerror(failure);
      return std::nullopt;
    }
    void end(std::optional<std::string> error) override {
      // An error from the stream takes precedence; the length is compared only for a body that
      // ended normally. Chunks already written stay in the file either way, since nothing here
      // takes them back.
      if (!error) error = context::check_received_length(declared_, written_);
      if (error) reply_.fail(*error);
      else reply_.ok(std::to_string(written_));
      // Comes after the reply, so this write is answered before the next one is started.
      file_->turn_done();
    }

   private:
    std::shared_ptr<OpenFile> file_;
    std::optional<std::uint64_t> declared_;
    runtime::Reply reply_;
    std::uint64_t written_ = 0;
  };

  // Runs the write at once on the calling thread if the file is idle, otherwise queues it in order
  // of arrival.
  void take_turn(std::function<void()> write) {
    std::unique_lock lock(mutex_);
    if (busy_) return turns_.push_back(std::move(write));
    busy_ = true;
    // The lock must be released before the write runs: write_bytes calls turn_done on this same
    // thread, and locking a std::mutex twice from one thread would deadlock.
    lock.unlock();
    write();
  }
  void turn_done() {
    std::unique_lock lock(mutex_);
    if (turns_.empty()) {
      busy_ = false;
      return;
    }
    // busy_ stays true while the turn passes on, so a newcomer cannot slip in between. With B and
    // C queued behind A, A's end takes B, and a D arriving now lines up after C.
    auto next = std::move(turns_.front());
    turns_.pop_front();
    lock.unlock();
    runtime::run_in_background(std::move(next));  // not from inside the turn before it: no deep recursion
  }

  std::mutex mutex_;
  // Guarded by mutex_, as is turns_, which holds entries only while this is true. fd_ needs no
  // lock because only the holder of the turn writes to it.
  bool busy_ = false;
  std::deque<std::function<void()>> turns_;
  int fd_;
  WritesInProgress::Claim claim_;
};

// Writes a body into the file it replaces, and answers once the file is in place.
class FileSink final : public runtime::BodySink {
 public:
  FileSink(StreamedFileWrite write, runtime::Reply reply) : write_(std::move(write)), reply_(std::move(reply)) {}
  std::optional<std::string> take(std::string_view chunk) override {
    if (auto error = write_.take(chunk)) return error->message;
    return std::nullopt;
  }
  void end(std::optional<std::string> error) override {
    // The stream's error is passed into write_ instead of straight to the reply, so write_ learns
    // that the body broke off. What it returns decides the answer.
    if (auto failure = write_.end(std::move(error))) reply_.fail(failure->message);
    else reply_.ok("null");
  }

 private:
  StreamedFileWrite write_;
  runtime::Reply reply_;
};

// The byte count a JSON array of bytes declares, or the refusal of its header. (A raw body's is
// read with its plan, before it is handed over.)
std::variant<std::optional<std::uint64_t>, std::string> declared_json_length(const runtime::Invocation& invocation) {
  const std::string* header = invocation.header(context::kBodyLengthHeader);
  auto plan = context::raw_body_plan(header ? std::optional<std::string_view>(*header) : std::nullopt, std::nullopt,
                                     context::kJsonBytesBodyLimit, context::kJsonBytesBodyLimit);
  // In the returned variant a string is a refusal; the other alternative is the count, empty if
  // none was declared.
  if (auto* refusal = std::get_if<std::string>(&plan)) return *refusal;
  return std::get<context::RawBodyPlan>(plan).declared;
}

class FsService final : public runtime::Service {
 public:
  explicit FsService(std::shared_ptr<AdmittedPaths> admitted) : admitted_(std::move(admitted)) {}

  std::string_view name() const override { return "fs"; }

  void handle(runtime::Invocation invocation) override {
    const std::string& command = invocation.service_command;
    if (command == "write_file") return write_file(std::move(invocation));
    if (command == "open") return open(std::move(invocation));
    if (command == "write") return write(std::move(invocation));
    invocation.reply.fail(context::command_not_found_text(invocation.command));
  }

 private:
  // Path and admission are settled first, then the body goes one of two ways: a stream is poured
  // chunk by chunk from a worker, while a body already in memory is decoded here and only its disk
  // write is handed over.
  void write_file(runtime::Invocation invocation) {
    auto path = path_from_header(invocation.header("path"));
    if (auto* error = std::get_if<FsError>(&path)) return invocation.reply.fail(error->message);
    const std::string& target = std::get<std::string>(path);
    // Refused before a byte of the body is read.
    if (!admitted_->contains(target)) return invocation.reply.fail("forbidden path: " + target);
    WriteOptions options = write_options_from_header(invocation.header("options"));
    auto writes = writes_;
    if (invocation.body_stream) {
      auto job = std::make_shared<runtime::Invocation>(std::move(invocation));
      // target refers to a local of this call, so the capture by value gives the job its own copy.
      // The copied writes pointer likewise keeps the claims alive without the service.
      runtime::run_in_background([job, target, options, writes] {
        auto begun = StreamedFileWrite::begin(target, options, job->body_length, context::kFileBodyLimit, *writes);
        if (auto* error = std::get_if<FsError>(&begun)) return job->reply.fail(error->message);
        // From here the sink owns both the begun write and the reply; job->reply has been moved
        // from and must not be used again.
        job->body_stream->pour(
            std::make_shared<FileSink>(std::get<StreamedFileWrite>(std::move(begun)), std::move(job->reply)));
      });
      return;
    }
    auto declared = declared_json_length(invocation);
    if (auto* refusal = std::get_if<std::string>(&declared)) return invocation.reply.fail(*refusal);
    auto bytes = bytes_from_body(invocation.body, invocation.body_is_json());
    if (auto* error = std::get_if<FsError>(&bytes)) return invocation.reply.fail(error->message);

    auto job = std::make_shared<runtime::Invocation>(std::move(invocation));
    runtime::run_in_background([job, target, bytes = std::move(std::get<std::string>(bytes)), options, writes,
                                length = std::get<std::optional<std::uint64_t>>(declared)] {
      if (auto error = write_whole_file(target, bytes, options, *writes, length)) job->reply.fail(error->message);
      else job->reply.ok("null");
    });
  }

  void open(runtime::Invocation invocation) {
    auto request = open_request_from_body(invocation.body);
    if (auto* error = std::get_if<FsError>(&request)) return invocation.reply.fail(error->message);
    OpenRequest open = std::move(std::get<OpenRequest>(request));
    if (!admitted_->contains(open.path)) return invocation.reply.fail("forbidden path: " + open.path);

    auto job = std::make_shared<runtime::Invocation>(std::move(invocation));
    runtime::ServiceHost* host = host_;
    auto writes = writes_;
    runtime::run_in_background([job, host, writes, open = std::move(open)] {
      // The claim is taken before the file is opened, because opening may truncate it: a refused
      // request leaves the contents alone. If write_target yields nothing, the path as given is
      // claimed.
      auto claim = writes->claim(write_target(open.path).value_or(open.path));
      if (!claim) return job->reply.fail(write_in_progress_text(open.path));
      auto opened = open_for_writing(open.path, open.options, open.truncate);
      if (auto* error = std::get_if<FsError>(&opened)) return job->reply.fail(error->message);
      // The claim moves into the OpenFile, so it lasts as long as the resource. The id answered
      // here is what the page sends back in the "rid" header.
      std::uint32_t rid = host->resources().add(std::make_shared<OpenFile>(std::get<int>(opened), std::move(claim)));
      job->reply.ok(std::to_string(rid));
    });
  }

  void write(runtime::Invocation invocation) {
    const std::string* rid_header = invocation.header("rid");
    std::shared_ptr<OpenFile> file;
    if (rid_header) {
      char* end = nullptr;
      unsigned long rid = std::strtoul(rid_header->c_str(), &end, 10);
      // The whole header must be a number: "12x" stops at the x and is refused. The range test
      // comes before the cast, which would turn 4294967296 into 0 and so name another resource. An
      // id of a different kind of resource gives null from the cast.
      if (end && *end == '\0' && !rid_header->empty() && rid <= UINT32_MAX)
        file = std::dynamic_pointer_cast<OpenFile>(host_->resources().get(static_cast<std::uint32_t>(rid)));
    }
    if (!file) return invocation.reply.fail("invalid resource id");
    auto job = std::make_shared<runtime::Invocation>(std::move(invocation));
    if (job->body_stream) {
      runtime::run_in_background([job, file] { file->write_body(job->body_stream, job->body_length, std::move(job->reply)); });
      return;
    }
    auto declared = declared_json_length(*job);
    if (auto* refusal = std::get_if<std::string>(&declared)) return job->reply.fail(*refusal);
    auto bytes = bytes_from_body(job->body, job->body_is_json());
    if (auto* error = std::get_if<FsError>(&bytes)) return job->reply.fail(error->message);
    // With the whole body in memory, a wrong length is caught before anything is written, whereas
    // a streamed body shows it only at its end.
    if (auto mismatch = context::check_received_length(std::get<std::optional<std::uint64_t>>(declared),
                                                       std::get<std::string>(bytes).size()))
      return job->reply.fail(*mismatch);
    // mutable lets the captured bytes be moved out; in a const closure std::move would quietly
    // copy them.
    runtime::run_in_background([job, file, bytes = std::move(std::get<std::string>(bytes))]() mutable {
      file->write_bytes(std::move(bytes), std::move(job->reply));
    });
  }

  std::shared_ptr<AdmittedPaths> admitted_;
  // Shared by write_file and open, which is how a whole-file write and an open file exclude each
  // other.
  std::shared_ptr<WritesInProgress> writes_ = std::make_shared<WritesInProgress>();
};

}  // namespace

std::unique_ptr<runtime::Service> fs_service(std::shared_ptr<AdmittedPaths> admitted) {
  return std::make_unique<FsService>(std::move(admitted));
}

}  // namespace orvanti::services
