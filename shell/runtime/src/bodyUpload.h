#pragma once
// Bodies of raw bytes that arrive in pieces, one bridge request a piece, so that neither the web
// view nor the shell ever holds a large file whole. The command's own request brings the first
// piece; each further piece is answered once it has been taken, and only then does the page send
// the next.
#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "orvanti/runtime/service.h"

namespace orvanti::runtime {

struct BodyPiece {
  GInputStream* stream = nullptr;  // owned
  Reply reply;                     // the piece's own request; none for the first piece
};

class UploadBody final : public BodyStream {
 public:
  UploadBody(GInputStream* first, std::uint64_t total);
  ~UploadBody() override;
  std::variant<std::size_t, std::string> read(char* buffer, std::size_t size) override;
  void add(BodyPiece piece);
  void cancel();

 private:
  void taken(BodyPiece piece);  // answers its request and lets its stream go on the main thread

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<BodyPiece> pieces_;
  std::uint64_t total_;
  std::uint64_t received_ = 0;
  bool cancelled_ = false;
};

// The uploads of the page, by the id the page gave them. Main thread.
class Uploads {
 public:
  std::shared_ptr<UploadBody> open(const std::string& id, GInputStream* first, std::uint64_t total);
  // A further piece: handed to its upload, held a while when it came before its command, or
  // refused when its upload has ended.
  void piece(const std::string& id, BodyPiece piece);
  // The program is ending: readers waiting for a piece stop, held pieces are refused.
  void cancel_all();

 private:
  using Clock = std::chrono::steady_clock;
  struct Open {
    std::weak_ptr<UploadBody> body;
    Clock::time_point since;
  };
  struct Early {
    std::vector<BodyPiece> pieces;
    Clock::time_point since;
  };
  void forget_old();

  std::map<std::string, Open> open_;
  std::map<std::string, Early> early_;
};

}  // namespace orvanti::runtime
