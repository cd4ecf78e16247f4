/*
 * Feeds a request body from its input streams into a sink, whether it comes in one request or in
 * pieces sent under an upload id. The registry routes pieces by caller and id, holds those that
 * come before their command, and keeps an ended id for a time. It has no lock and its timer runs
 * on the main loop, so its calls belong on that thread. Each body guards its queue with a mutex
 * and has at most one worker, which drains the queue and leaves when it must wait; a new piece, a
 * stop or an expiry starts another. Before pouring, pieces only queue up.
 */
#include "bodyUpload.h"

#include <algorithm>

#include "context/bridgeRequest.hpp"

namespace orvanti::runtime {

namespace {

// How long a body waits for its next piece, and a piece for its command, before giving up.
constexpr auto kPieceWait = std::chrono::seconds(30);

// The last reference is dropped on the main thread, since the caller may be a worker. A null
// stream is accepted.
void let_go(GInputStream* stream) {
  if (stream) run_on_main([stream] { g_object_unref(stream); });
}

// The exchange leaves null in the piece, so its stream cannot be released twice.
void refuse(BodyPiece& piece, const std::string& why) {
  piece.reply.fail(why);
  let_go(std::exchange(piece.stream, nullptr));
}

// What the command holds of its body: pouring it starts the writing, dropping it unpoured lets
// the body go.
class BodyHandle final : public BodyStream {
 public:
  explicit BodyHandle(std::shared_ptr<UploadBody> body) : body_(std::move(body)) {}
  ~BodyHandle() override {
    if (body_) body_->abandon();
  }
  void pour(std::shared_ptr<BodySink> sink) override {
    // Moving the body out keeps the destructor from abandoning a poured body, and makes a second
    // pour do nothing.
    if (auto body = std::move(body_)) body->pour(std::move(sink));
  }

 private:
  std::shared_ptr<UploadBody> body_;
};

}  // namespace

UploadBody::UploadBody(GInputStream* first, std::optional<std::uint64_t> declared, bool in_pieces)
    : declared_(declared), in_pieces_(in_pieces) {
  // The first piece has an empty Reply; pieces added later bring their own.
  pieces_.push_back(BodyPiece{first, Reply()});
}

UploadBody::~UploadBody() {
  for (auto& piece : pieces_) refuse(piece, "the upload has ended");
}

void UploadBody::pour(std::shared_ptr<BodySink> sink) {
  std::unique_lock lock(mutex_);
  if (sink_ || ended_at_) return;
  sink_ = std::move(sink);
  // Set before the lock is released, so a piece added meanwhile finds a worker running and does
  // not start a second one.
  running_ = true;
  lock.unlock();
  work();
}

void UploadBody::add(BodyPiece piece) {
  std::unique_lock lock(mutex_);
  if (ended_at_ || stop_) return refuse(piece, "the upload has ended");
  // The piece being read still counts here, as it leaves the queue only once drained. An overflow
  // ends the whole upload, not just this piece, because the body would have a gap.
  if (pieces_.size() >= context::kPiecesQueuedPerUpload) {
    stop_ = "the pieces of the body came before the ones ahead of them were taken";
    refuse(piece, *stop_);
    return wake(lock);
  }
  pieces_.push_back(std::move(piece));
  wake(lock);
}

void UploadBody::stop(std::string reason) {
  std::unique_lock lock(mutex_);
  if (ended_at_ || stop_) return;
  stop_ = std::move(reason);
  wake(lock);
}

// Acts only on a body never poured; once there is a sink, finish() must end it so that the sink
// hears of it.
void UploadBody::abandon() {
  std::unique_lock lock(mutex_);
  if (sink_ || ended_at_) return;
  ended_at_ = UploadClock::now();
  auto pieces = std::move(pieces_);
  pieces_.clear();
  lock.unlock();
  for (auto& piece : pieces) refuse(piece, "the upload has ended");
}

void UploadBody::expire(UploadClock::time_point now, UploadClock::duration wait) {
  std::unique_lock lock(mutex_);
  // Time counts only while a poured body sits without a worker, so neither a slow read nor a
  // command that has yet to pour uses up the wait.
  if (ended_at_ || stop_ || !sink_ || running_ || now - waiting_since_ < wait) return;
  stop_ = "the rest of the body did not arrive";
  wake(lock);
}

std::optional<UploadClock::time_point> UploadBody::ended_at() const {
  std::lock_guard lock(mutex_);
  return ended_at_;
}

// A body that has a sink and something to do gets a worker; one that only waits gets none.
void UploadBody::wake(std::unique_lock<std::mutex>&) {
  if (!sink_ || running_ || ended_at_) return;
  running_ = true;
  // The captured shared pointer keeps the body alive until the worker returns, even if the
  // registry forgets it.
  run_in_background([self = shared_from_this()] { self->work(); });
}

// Runs until the body ends or the queue is empty. With 10 bytes declared and pieces of 6 and 4,
// the worker leaves after the first (6 < 10), and the one woken by the second finishes (10 >= 10).
void UploadBody::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (pieces_.empty()) {
      // Whole: a body in one request after that request, a body in pieces once the bytes it
      // declared are in. The sink judges whether they are as many as declared.
      if (!in_pieces_ || (declared_ && received_ >= *declared_)) return finish(lock, std::nullopt);
      // Checked after completeness, so a body whose bytes are all in ends whole even if a stop
      // came late.
      if (stop_) return finish(lock, stop_);
      running_ = false;
      waiting_since_ = UploadClock::now();
      return;
    }
    if (stop_) return finish(lock, stop_);
    GInputStream* stream = pieces_.front().stream;
    // Reading may block, so the lock is let go. The front piece stays valid: others only append,
    // and only the running worker removes.
    lock.unlock();
    std::optional<std::string> error = drain(stream);
    lock.lock();
    BodyPiece piece = std::move(pieces_.front());
    pieces_.pop_front();
    if (error) {
      refuse(piece, *error);
      return finish(lock, error);
    }
    piece.reply.ok("null");  // taken: the page may send the next
    let_go(piece.stream);
  }
}

// Reads one piece to its end into the sink, a chunk at a time.
std::optional<std::string> UploadBody::drain(GInputStream* stream) {
  if (!stream) return std::nullopt;
  if (buffer_.empty()) buffer_.resize(context::kBodyChunkSize);
  std::uint64_t piece_bytes = 0;
  for (;;) {
    GError* error = nullptr;
    const gssize n = g_input_stream_read(stream, buffer_.data(), buffer_.size(), nullptr, &error);
    if (n < 0) {
      std::string message = std::string("the request body could not be read: ") + (error ? error->message : "read failed");
      g_clear_error(&error);
      return message;
    }
    if (n == 0) return std::nullopt;
    piece_bytes += static_cast<std::uint64_t>(n);
    // The limit is per piece and is tested before the sink sees the chunk that crosses it.
    if (piece_bytes > context::kUploadPieceSize) return context::piece_size_refusal(context::kUploadPieceSize);
    received_ += static_cast<std::uint64_t>(n);
    if (auto failed = sink_->take(std::string_view(buffer_.data(), static_cast<std::size_t>(n)))) return failed;
  }
}

// Takes the lock held and releases it. Setting the end time first turns away later pieces and
// stops; the replies and the sink are then called without the lock.
void UploadBody::finish(std::unique_lock<std::mutex>& lock, std::optional<std::string> error) {
  ended_at_ = UploadClock::now();
  auto pieces = std::move(pieces_);
  pieces_.clear();
  auto sink = std::move(sink_);
  lock.unlock();
  for (auto& piece : pieces) refuse(piece, "the upload has ended");
  std::string().swap(buffer_);
  if (sink) sink->end(std::move(error));
}

Uploads::~Uploads() {
  if (timer_) g_source_remove(timer_);
}

std::shared_ptr<BodyStream> Uploads::open(std::uint64_t caller, const std::optional<std::string>& upload,
                                          GInputStream* first, std::optional<std::uint64_t> declared) {
  sweep(UploadClock::now());
  if (!upload) return std::make_shared<BodyHandle>(std::make_shared<UploadBody>(first, declared, false));
  Key key{caller, *upload};
  // Ended uploads count too until sweep() drops them. The caller gets null and the first stream is
  // already released.
  if (open_.count(key)) {  // an id used twice gets no further pieces
    let_go(first);
    return nullptr;
  }
  auto body = std::make_shared<UploadBody>(first, declared, true);
  open_.emplace(key, body);
  if (auto early = early_.find(key); early != early_.end()) {
    // These queue behind the first piece in order of arrival, and nothing is read until the
    // command pours.
    for (auto& piece : early->second.pieces) body->add(std::move(piece));
    early_.erase(early);
  }
  keep_sweeping();
  return std::make_shared<BodyHandle>(std::move(body));
}

// Records the id as already ended, so pieces held now and those still to come are refused instead
// of waiting for a command. An id already open is left alone.
void Uploads::refuse_upload(std::uint64_t caller, const std::string& upload) {
  auto [it, added] = open_.try_emplace(Key{caller, upload});
  if (!added) return;
  it->second = std::make_shared<UploadBody>(nullptr, 0, true);
  if (auto early = early_.find(it->first); early != early_.end()) {
    for (auto& piece : early->second.pieces) it->second->add(std::move(piece));
    early_.erase(early);
  }
  it->second->abandon();
  keep_sweeping();
}

void Uploads::piece(std::uint64_t caller, const std::string& upload, BodyPiece piece) {
  sweep(UploadClock::now());
  Key key{caller, upload};
  if (auto it = open_.find(key); it != open_.end()) return it->second->add(std::move(piece));
  std::size_t by_caller = 0, by_all = 0;
  for (const auto& [held, early] : early_) {
    by_all += early.pieces.size();
    if (held.first == caller) by_caller += early.pieces.size();
  }
  if (auto refusal = context::early_piece_refusal(by_caller, by_all)) return refuse(piece, *refusal);
  auto& early = early_[key];
  // Only the first piece starts the clock. If one comes at 0 s and another at 29 s, both are
  // refused by the first sweep from 30 s on.
  if (early.pieces.empty()) early.since = UploadClock::now();
  early.pieces.push_back(std::move(piece));
  keep_sweeping();
}

void Uploads::caller_gone(std::uint64_t caller) {
  // The entries stay in the map; each body ends through its own worker and sweep() removes it
  // later.
  for (auto& [key, body] : open_)
    if (key.first == caller) body->stop("the page that sent the body has gone");
  for (auto it = early_.begin(); it != early_.end();) {
    if (it->first.first != caller) {
      ++it;
      continue;
    }
    for (auto& piece : it->second.pieces) refuse(piece, "the page that sent the piece has gone");
    it = early_.erase(it);
  }
}

void Uploads::cancel_all() {
  for (auto& [key, body] : open_) body->stop("the program is ending");
  for (auto& [key, early] : early_)
    for (auto& piece : early.pieces) refuse(piece, "the program is ending");
  early_.clear();
}

void Uploads::sweep(UploadClock::time_point now) {
  for (auto it = early_.begin(); it != early_.end();) {
    if (now - it->second.since < kPieceWait) {
      ++it;
      continue;
    }
    for (auto& piece : it->second.pieces) refuse(piece, "no upload of that id");
    it = early_.erase(it);
  }
  // An ended upload's id is remembered a while, so a late piece of it is refused, not kept.
  for (auto it = open_.begin(); it != open_.end();) {
    auto ended = it->second->ended_at();
    // Twice the 30 s wait: an upload that ended at 100 s is forgotten by the first sweep after 160
    // s.
    if (ended && now - *ended > 2 * kPieceWait) {
      it = open_.erase(it);
      continue;
    }
    if (!ended) it->second->expire(now, kPieceWait);
    ++it;
  }
}

// While anything is kept, the main loop looks at it once a second.
void Uploads::keep_sweeping() {
  if (!timer_) timer_ = g_timeout_add_seconds(1, &Uploads::on_tick, this);
}

gboolean Uploads::on_tick(gpointer data) {
  auto* self = static_cast<Uploads*>(data);
  self->sweep(UploadClock::now());
  if (!self->open_.empty() || !self->early_.empty()) return G_SOURCE_CONTINUE;
  // Cleared so that keep_sweeping() can start a new timer and the destructor does not remove a
  // source that is gone.
  self->timer_ = 0;
  return G_SOURCE_REMOVE;
}

}  // namespace orvanti::runtime
