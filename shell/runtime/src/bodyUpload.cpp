#include "bodyUpload.h"

#include <algorithm>

namespace orvanti::runtime {

namespace {

// How long a reader waits for the next piece, and a piece for its command, before giving up.
constexpr auto kPieceWait = std::chrono::seconds(30);
constexpr std::size_t kEarlyPiecesHeld = 8;

void let_go(GInputStream* stream) {
  if (stream) run_on_main([stream] { g_object_unref(stream); });
}

}  // namespace

UploadBody::UploadBody(GInputStream* first, std::uint64_t total) : total_(total) {
  pieces_.push_back(BodyPiece{first, Reply()});
}

UploadBody::~UploadBody() {
  for (auto& piece : pieces_) {
    piece.reply.fail("the upload has ended");
    let_go(piece.stream);
  }
}

void UploadBody::taken(BodyPiece piece) {
  piece.reply.ok("null");
  let_go(piece.stream);
}

void UploadBody::add(BodyPiece piece) {
  {
    std::lock_guard lock(mutex_);
    if (!cancelled_ && received_ < total_) {
      pieces_.push_back(std::move(piece));
      arrived_.notify_all();
      return;
    }
  }
  piece.reply.fail("the upload has ended");
  let_go(piece.stream);
}

void UploadBody::cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  arrived_.notify_all();
}

std::variant<std::size_t, std::string> UploadBody::read(char* buffer, std::size_t size) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (received_ >= total_) {
      // Every byte announced is in: the pieces still held are answered as taken.
      while (!pieces_.empty()) {
        taken(std::move(pieces_.front()));
        pieces_.pop_front();
      }
      return std::size_t{0};
    }
    if (!arrived_.wait_for(lock, kPieceWait, [&] { return cancelled_ || !pieces_.empty(); }))
      return std::string("the rest of the body did not arrive");
    if (cancelled_) return std::string("the program is ending");
    GInputStream* stream = pieces_.front().stream;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, total_ - received_));
    lock.unlock();
    GError* error = nullptr;
    const gssize n = stream ? g_input_stream_read(stream, buffer, want, nullptr, &error) : 0;
    lock.lock();
    if (n < 0) {
      std::string message = error ? error->message : "read failed";
      g_clear_error(&error);
      return message;
    }
    if (n == 0) {  // this piece is used up: the page may send the next
      taken(std::move(pieces_.front()));
      pieces_.pop_front();
      continue;
    }
    received_ += static_cast<std::uint64_t>(n);
    return static_cast<std::size_t>(n);
  }
}

void Uploads::forget_old() {
  const auto now = Clock::now();
  for (auto it = open_.begin(); it != open_.end();)
    it = it->second.body.expired() && now - it->second.since > 2 * kPieceWait ? open_.erase(it) : std::next(it);
  for (auto it = early_.begin(); it != early_.end();) {
    if (now - it->second.since <= kPieceWait) {
      ++it;
      continue;
    }
    for (auto& piece : it->second.pieces) {
      piece.reply.fail("no upload of that id");
      let_go(piece.stream);
    }
    it = early_.erase(it);
  }
}

std::shared_ptr<UploadBody> Uploads::open(const std::string& id, GInputStream* first, std::uint64_t total) {
  forget_old();
  auto body = std::make_shared<UploadBody>(first, total);
  if (open_.count(id)) return body;  // an id used twice gets no further pieces
  open_[id] = Open{body, Clock::now()};
  if (auto early = early_.find(id); early != early_.end()) {
    for (auto& piece : early->second.pieces) body->add(std::move(piece));
    early_.erase(early);
  }
  return body;
}

void Uploads::piece(const std::string& id, BodyPiece piece) {
  forget_old();
  if (auto it = open_.find(id); it != open_.end()) {
    if (auto body = it->second.body.lock()) return body->add(std::move(piece));
    piece.reply.fail("the upload has ended");
    return let_go(piece.stream);
  }
  std::size_t held = 0;
  for (const auto& [key, early] : early_) held += early.pieces.size();
  if (held >= kEarlyPiecesHeld) {
    piece.reply.fail("no upload of that id");
    return let_go(piece.stream);
  }
  auto& early = early_[id];
  if (early.pieces.empty()) early.since = Clock::now();
  early.pieces.push_back(std::move(piece));
}

void Uploads::cancel_all() {
  for (auto& [id, open] : open_)
    if (auto body = open.body.lock()) body->cancel();
  for (auto& [id, early] : early_)
    for (auto& piece : early.pieces) {
      piece.reply.fail("the program is ending");
      let_go(piece.stream);
    }
  early_.clear();
}

}  // namespace orvanti::runtime
