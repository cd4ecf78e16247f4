// The file-system service: writes only to paths the user chose in the save dialog. Writes run on
// a worker thread and answer through the reply, never blocking the main loop.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>

#include "context/bridgeRequest.hpp"
#include "orvanti/services/fsRequest.h"
#include "orvanti/services/services.h"

namespace orvanti::services {

namespace {

// A file opened with "plugin:fs|open", written with "plugin:fs|write", closed with
// "plugin:resources|close".
class OpenFile final : public runtime::Resource {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() override { ::close(fd_); }
  std::optional<FsError> write_all(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    if (int failure = write_fully(fd_, bytes)) return FsError{std::string("failed to write to the file: ") + std::strerror(failure)};
    return std::nullopt;
  }
  std::variant<std::uint64_t, FsError> stream_in(const ChunkReader& read) {
    std::lock_guard lock(mutex_);
    return stream_to_fd(fd_, read, context::kFileBodyLimit, context::kBodyChunkSize);
  }

 private:
  std::mutex mutex_;
  int fd_;
};

ChunkReader reader_of(runtime::BodyStream& stream) {
  return [&stream](char* buffer, std::size_t size) -> std::variant<std::size_t, FsError> {
    auto got = stream.read(buffer, size);
    if (auto* error = std::get_if<std::string>(&got)) return FsError{"the request body could not be read: " + *error};
    return std::get<std::size_t>(got);
  };
}

std::optional<std::string> declared_length_refusal(const runtime::Invocation& invocation) {
  const std::string* declared = invocation.header(context::kBodyLengthHeader);
  return context::check_declared_length(declared ? std::optional<std::string_view>(*declared) : std::nullopt,
                                        context::kFileBodyLimit);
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
  void write_file(runtime::Invocation invocation) {
    auto path = path_from_header(invocation.header("path"));
    if (auto* error = std::get_if<FsError>(&path)) return invocation.reply.fail(error->message);
    const std::string& target = std::get<std::string>(path);
    // Refused before a byte of the body is read.
    if (!admitted_->contains(target)) return invocation.reply.fail("forbidden path: " + target);
    WriteOptions options = write_options_from_header(invocation.header("options"));
    if (invocation.body_stream) {
      if (auto refusal = declared_length_refusal(invocation)) return invocation.reply.fail(*refusal);
      auto job = std::make_shared<runtime::Invocation>(std::move(invocation));
      runtime::run_in_background([job, target, options] {
        if (auto error = write_streamed_file(target, options, reader_of(*job->body_stream), context::kFileBodyLimit,
                                             context::kBodyChunkSize))
          job->reply.fail(error->message);
        else
          job->reply.ok("null");
      });
      return;
    }
    auto bytes = bytes_from_body(invocation.body, invocation.body_is_json());
    if (auto* error = std::get_if<FsError>(&bytes)) return invocation.reply.fail(error->message);

    auto job = std::make_shared<runtime::Invocation>(std::move(invocation));
    runtime::run_in_background([job, target, bytes = std::move(std::get<std::string>(bytes)), options] {
      if (auto error = write_whole_file(target, bytes, options)) job->reply.fail(error->message);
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
    runtime::run_in_background([job, host, open = std::move(open)] {
      int fd = open_for_writing(open.path, open.options, open.truncate);
      if (fd < 0)
        return job->reply.fail("failed to open file at path: " + open.path + " with error: " + std::strerror(errno));
      std::uint32_t rid = host->resources().add(std::make_shared<OpenFile>(fd));
      job->reply.ok(std::to_string(rid));
    });
  }

  void write(runtime::Invocation invocation) {
    const std::string* rid_header = invocation.header("rid");
    std::shared_ptr<OpenFile> file;
    if (rid_header) {
      char* end = nullptr;
      unsigned long rid = std::strtoul(rid_header->c_str(), &end, 10);
      if (end && *end == '\0' && !rid_header->empty() && rid <= UINT32_MAX)
        file = std::dynamic_pointer_cast<OpenFile>(host_->resources().get(static_cast<std::uint32_t>(rid)));
    }
    if (!file) return invocation.reply.fail("invalid resource id");
    if (invocation.body_stream) {
      if (auto refusal = declared_length_refusal(invocation)) return invocation.reply.fail(*refusal);
      auto job = std::make_shared<runtime::Invocation>(std::move(invocation));
      runtime::run_in_background([job, file] {
        auto written = file->stream_in(reader_of(*job->body_stream));
        if (auto* error = std::get_if<FsError>(&written)) job->reply.fail(error->message);
        else job->reply.ok(std::to_string(std::get<std::uint64_t>(written)));
      });
      return;
    }
    auto bytes = bytes_from_body(invocation.body, invocation.body_is_json());
    if (auto* error = std::get_if<FsError>(&bytes)) return invocation.reply.fail(error->message);

    auto job = std::make_shared<runtime::Invocation>(std::move(invocation));
    runtime::run_in_background([job, file, bytes = std::move(std::get<std::string>(bytes))] {
      if (auto error = file->write_all(bytes)) job->reply.fail(error->message);
      else job->reply.ok(std::to_string(bytes.size()));
    });
  }

  std::shared_ptr<AdmittedPaths> admitted_;
};

}  // namespace

std::unique_ptr<runtime::Service> fs_service(std::shared_ptr<AdmittedPaths> admitted) {
  return std::make_unique<FsService>(std::move(admitted));
}

}  // namespace orvanti::services
