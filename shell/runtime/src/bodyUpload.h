#pragma once
// Bodies of raw bytes that arrive in pieces, one bridge request a piece, so that neither the web
// view nor the shell ever holds a large file whole. The command's own request brings the first
// piece; each further piece is answered once it has been written, and only then does the page
// send the next. A body is written on a worker thread while a piece of it is there, and on none
// while it waits for the next.
#include <gio/gio.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orvanti/runtime/service.h"

namespace orvanti::runtime {

using UploadClock = std::chrono::steady_clock;

struct BodyPiece {
  GInputStream* stream = nullptr;  // owned
  Reply reply;                     // the piece's own request; none for the first piece
};

// One body: its first piece, and for a body in pieces the further pieces as they come, poured
// into the sink of the command that takes it.
class UploadBody final : public std::enable_shared_from_this<UploadBody> {
 public:
  UploadBody(GInputStream* first, std::optional<std::uint64_t> declared, bool in_pieces);
  ~UploadBody();

  // Worker thread: writes what has come on this thread, then hands on.
  void pour(std::shared_ptr<BodySink> sink);
  // A further piece; refused once the body has ended, or when the page sends pieces faster than
  // they are written.
  void add(BodyPiece piece);
  // Ends the body with `reason`, unless it is whole already.
  void stop(std::string reason);
  // The body was never poured: its pieces are let go.
  void abandon();
  // Ends the body when it has waited `wait` for a piece by `now`.
  void expire(UploadClock::time_point now, UploadClock::duration wait);
  // When the body ended, if it has.
  std::optional<UploadClock::time_point> ended_at() const;

 private:
  void wake(std::unique_lock<std::mutex>& lock);
  void work();
  std::optional<std::string> drain(GInputStream* stream);
  void finish(std::unique_lock<std::mutex>& lock, std::optional<std::string> error);

  mutable std::mutex mutex_;
  std::deque<BodyPiece> pieces_;
  const std::optional<std::uint64_t> declared_;
  const bool in_pieces_;
  std::shared_ptr<BodySink> sink_;
  bool running_ = false;  // a worker pours it now
  std::optional<std::string> stop_;
  std::optional<UploadClock::time_point> ended_at_;
  UploadClock::time_point waiting_since_;
  // Touched only by the worker that pours.
  std::uint64_t received_ = 0;
  std::string buffer_;
};

// The bodies of commands, and the pieces that come for them, by caller and upload id: a caller
// (a document of the page) reaches only its own uploads. Main thread.
class Uploads {
 public:
  Uploads() = default;
  Uploads(const Uploads&) = delete;
  Uploads& operator=(const Uploads&) = delete;
  ~Uploads();

  // The body of a command: whole in its request, or the first piece of a body in pieces that
  // `caller` sends under `upload`. None when that upload id is taken.
  std::shared_ptr<BodyStream> open(std::uint64_t caller, const std::optional<std::string>& upload, GInputStream* first,
                                   std::optional<std::uint64_t> declared);
  // The command of `upload` was refused before its body was read: the pieces of it that follow
  // are refused, not kept.
  void refuse_upload(std::uint64_t caller, const std::string& upload);
  // A further piece: handed to its upload, kept a while when it came before its command (within
  // the caller's share), or refused.
  void piece(std::uint64_t caller, const std::string& upload, BodyPiece piece);
  // The document of `caller` has gone: its bodies end, its early pieces are let go.
  void caller_gone(std::uint64_t caller);
  // The program is ending: bodies still waiting for pieces end, early pieces are refused.
  void cancel_all();
  // Gives up on early pieces and bodies that waited too long, and forgets ended uploads.
  void sweep(UploadClock::time_point now);

 private:
  using Key = std::pair<std::uint64_t, std::string>;
  struct Early {
    std::vector<BodyPiece> pieces;
    UploadClock::time_point since;
  };
  void keep_sweeping();
  static gboolean on_tick(gpointer self);

  std::map<Key, std::shared_ptr<UploadBody>> open_;
  std::map<Key, Early> early_;
  guint timer_ = 0;
};

}  // namespace orvanti::runtime
