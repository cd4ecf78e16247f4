#pragma once
// The interface between the runtime and the native services registered with the builder.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "orvanti/runtime/contextPort.h"

typedef struct _GtkWindow GtkWindow;

namespace orvanti::runtime {

class PendingReply;

// The answer to one bridge request. Move-only; finishing it from any thread answers the page on
// the main thread. A reply dropped unanswered rejects the page's call rather than leaving it
// pending forever.
class Reply {
 public:
  Reply() = default;
  explicit Reply(std::shared_ptr<PendingReply> pending) : pending_(std::move(pending)) {}
  Reply(Reply&&) noexcept = default;
  Reply& operator=(Reply&&) noexcept = default;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply();

  void ok(std::string json_result);  // a JSON text: "null", "\"/path\"", "42"
  void fail(std::string message);    // the page's promise rejects with this text

 private:
  std::shared_ptr<PendingReply> pending_;
};

// What a finished reply hands to the transport; implemented by the runtime.
class PendingReply {
 public:
  virtual ~PendingReply() = default;
  virtual void finish(bool ok, std::string payload) = 0;
};

// Where the bytes of a body go as they come: on a worker thread, one call at a time.
class BodySink {
 public:
  virtual ~BodySink() = default;
  // A chunk of the body: none to go on, or the error that ends the body.
  virtual std::optional<std::string> take(std::string_view chunk) = 0;
  // Once, last: the body has ended whole, or broke off with `error` (a failed take's own among them).
  virtual void end(std::optional<std::string> error) = 0;
};

// A request body handed over unread (the raw bytes of a file write).
class BodyStream {
 public:
  virtual ~BodyStream() = default;
  // Hands the body to `sink` chunk by chunk as its pieces come; called once, on a worker thread.
  // What has come already goes at once on that thread; while the body waits for a further piece
  // no thread waits with it. A stream dropped without being poured lets its body go.
  virtual void pour(std::shared_ptr<BodySink> sink) = 0;
};

struct Invocation {
  std::string command;       // the full name: "plugin:fs|write_file"
  std::string service_command;  // the part after "|": "write_file"
  std::string body;          // the request body, read whole (JSON arguments), unless streamed
  std::shared_ptr<BodyStream> body_stream;  // set instead of `body` for raw bytes of a file write
  std::optional<std::uint64_t> body_length;  // the length a streamed body declared, if it did
  std::string content_type;  // "application/json" for JSON arguments
  std::map<std::string, std::string> headers;  // lower-case names
  Reply reply;

  bool body_is_json() const { return content_type.rfind("application/json", 0) == 0; }
  const std::string* header(std::string_view name) const {
    auto it = headers.find(std::string(name));
    return it == headers.end() ? nullptr : &it->second;
  }
};

// Objects the page holds by number ("rid") until it closes them with "plugin:resources|close".
class Resource {
 public:
  virtual ~Resource() = default;
};

class ResourceTable {
 public:
  std::uint32_t add(std::shared_ptr<Resource> resource);
  std::shared_ptr<Resource> get(std::uint32_t rid) const;
  bool close(std::uint32_t rid);

 private:
  mutable std::mutex mutex_;
  std::uint32_t next_ = 1;
  std::map<std::uint32_t, std::shared_ptr<Resource>> items_;
};

// What the runtime offers the services.
class ServiceHost {
 public:
  virtual ~ServiceHost() = default;
  virtual GtkWindow* main_window() const = 0;  // null before setup
  virtual OpenUrlDecision check_open_url(std::string_view url) const = 0;
  virtual ResourceTable& resources() = 0;
  // Hands `url` to the system's default handler (no shell); `done` gets none or the error text.
  virtual void launch_uri(const std::string& url, std::function<void(std::optional<std::string>)> done) const = 0;
};

class Service {
 public:
  virtual ~Service() = default;
  // The service name in command keys: "dialog" for "plugin:dialog|save".
  virtual std::string_view name() const = 0;
  // A script run at the start of every main-frame document, after the bridge entry point exists.
  virtual std::string page_script() const { return {}; }
  // Called once while the application is built, on the main thread. An error text fails the build.
  virtual std::optional<std::string> initialise(ServiceHost& host) {
    host_ = &host;
    return std::nullopt;
  }
  // Called on the main thread for a request that passed the command check.
  virtual void handle(Invocation invocation) = 0;

 protected:
  ServiceHost* host_ = nullptr;
};

// Runs `fn` on the main thread: at once when called there, else from the main loop.
void run_on_main(std::function<void()> fn);
// Runs blocking work on one of a few worker threads (queued while all are busy; the queue is
// finished before the process ends); the work hands its outcome back through a Reply or
// run_on_main, never by calling GTK itself. Serving the application's own files has threads of
// its own, so no command's work holds it up.
void run_in_background(std::function<void()> work);

}  // namespace orvanti::runtime
