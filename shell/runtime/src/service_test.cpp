#include <gtest/gtest.h>

#include <gio/gio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "context/bridgeRequest.hpp"
#include "orvanti/runtime/service.h"
#include "bodyUpload.h"
#include "workerPool.h"

namespace orvanti::runtime {
namespace {

struct Recorded final : PendingReply {
  std::vector<std::pair<bool, std::string>>* out;
  explicit Recorded(std::vector<std::pair<bool, std::string>>* o) : out(o) {}
  void finish(bool ok, std::string payload) override { out->emplace_back(ok, std::move(payload)); }
};

TEST(Reply, AnswersOnceAndRejectsWhenDropped) {
  std::vector<std::pair<bool, std::string>> answers;
  {
    Reply reply(std::make_shared<Recorded>(&answers));
    reply.ok("42");
    reply.fail("late");  // a second answer is ignored
  }
  {
    Reply reply(std::make_shared<Recorded>(&answers));
    Reply moved = std::move(reply);  // the moved-from reply answers nothing
  }
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], std::make_pair(true, std::string("42")));
  EXPECT_FALSE(answers[1].first);
  EXPECT_EQ(answers[1].second, "the command ended without an answer");
}

TEST(ResourceTable, NumbersCloseAndForget) {
  ResourceTable table;
  auto a = table.add(std::make_shared<Resource>());
  auto b = table.add(std::make_shared<Resource>());
  EXPECT_NE(a, b);
  EXPECT_NE(table.get(a), nullptr);
  EXPECT_TRUE(table.close(a));
  EXPECT_FALSE(table.close(a));
  EXPECT_EQ(table.get(a), nullptr);
  EXPECT_NE(table.get(b), nullptr);
  EXPECT_EQ(table.get(9999), nullptr);
}

GInputStream* text_stream(const char* text) { return g_memory_input_stream_new_from_data(g_strdup(text), -1, g_free); }
GInputStream* bytes_stream(std::size_t size) {
  return g_memory_input_stream_new_from_data(g_malloc0(size), static_cast<gssize>(size), g_free);
}

// Answers that come from worker threads.
struct Answers {
  std::mutex mutex;
  std::vector<std::pair<bool, std::string>> list;
  Reply reply() { return Reply(std::make_shared<Into>(this)); }
  std::vector<std::pair<bool, std::string>> now() {
    std::lock_guard lock(mutex);
    return list;
  }
  struct Into final : PendingReply {
    Answers* answers;
    explicit Into(Answers* a) : answers(a) {}
    void finish(bool ok, std::string payload) override {
      std::lock_guard lock(answers->mutex);
      answers->list.emplace_back(ok, std::move(payload));
    }
  };
};
const std::pair<bool, std::string> kTaken{true, "null"};

// Keeps what a body pours and how it ended.
struct TestSink final : BodySink {
  std::mutex mutex;
  std::condition_variable ended_cv;
  std::string bytes;
  std::optional<std::optional<std::string>> ended;
  std::optional<std::string> take(std::string_view chunk) override {
    std::lock_guard lock(mutex);
    bytes.append(chunk);
    return std::nullopt;
  }
  void end(std::optional<std::string> error) override {
    std::lock_guard lock(mutex);
    ended = std::move(error);
    ended_cv.notify_all();
  }
  // How the body ended ("" when whole), or "still open" when it has not within a few seconds.
  std::string outcome() {
    std::unique_lock lock(mutex);
    if (!ended_cv.wait_for(lock, std::chrono::seconds(10), [&] { return ended.has_value(); })) return "still open";
    return ended->value_or("");
  }
  bool open() {
    std::lock_guard lock(mutex);
    return !ended;
  }
};

// A body in pieces pours in order; each further piece is answered once written, and a piece that
// came before its command is kept for it. Only the caller that opened an upload reaches it.
TEST(UploadBody, PiecesPourInOrderAndAreAnsweredWhenTaken) {
  Answers answers;
  Uploads uploads;
  uploads.piece(1, "u1", BodyPiece{text_stream("defg"), answers.reply()});
  auto body = uploads.open(1, std::string("u1"), text_stream("abc"), 10);
  ASSERT_TRUE(body);
  EXPECT_FALSE(uploads.open(1, std::string("u1"), text_stream("again"), 5));  // an id open already
  auto sink = std::make_shared<TestSink>();
  body->pour(sink);  // writes what has come, and returns while the rest is still to come
  EXPECT_TRUE(sink->open());
  EXPECT_EQ(answers.now(), (std::vector{kTaken}));
  uploads.piece(2, "u1", BodyPiece{text_stream("xyz"), answers.reply()});  // another caller's "u1"
  uploads.piece(1, "u1", BodyPiece{text_stream("hij"), answers.reply()});
  EXPECT_EQ(sink->outcome(), "");
  EXPECT_EQ(sink->bytes, "abcdefghij");
  EXPECT_EQ(answers.now(), (std::vector{kTaken, kTaken}));

  // Once the body is whole, a further piece is refused.
  uploads.piece(1, "u1", BodyPiece{text_stream("x"), answers.reply()});
  ASSERT_EQ(answers.now().size(), 3u);
  EXPECT_EQ(answers.now()[2], std::make_pair(false, std::string("the upload has ended")));
}

// While a body waits for its next piece no thread waits with it; it gives up after a while, or
// when its page goes or the program ends.
TEST(UploadBody, AWaitingBodyHoldsNoThreadAndEnds) {
  struct Case {
    const char* how;
    std::function<void(Uploads&)> end;
    const char* outcome;
  };
  const Case cases[] = {
      {"waited too long", [](Uploads& u) { u.sweep(UploadClock::now() + std::chrono::seconds(31)); },
       "the rest of the body did not arrive"},
      {"its page went", [](Uploads& u) { u.caller_gone(7); }, "the page that sent the body has gone"},
      {"the program ends", [](Uploads& u) { u.cancel_all(); }, "the program is ending"},
  };
  for (const auto& c : cases) {
    Uploads uploads;
    auto body = uploads.open(7, std::string("u2"), text_stream("ab"), 5);
    auto sink = std::make_shared<TestSink>();
    body->pour(sink);
    body.reset();  // the command's hold on it: the uploads keep it while it waits
    uploads.sweep(UploadClock::now() + std::chrono::seconds(29));
    uploads.caller_gone(8);
    EXPECT_TRUE(sink->open()) << c.how;
    c.end(uploads);
    EXPECT_EQ(sink->outcome(), c.outcome) << c.how;
    EXPECT_EQ(sink->bytes, "ab") << c.how;
  }
}

// A body is cut off where it breaks the bounds: a request above the piece size, pieces sent
// before the ones ahead of them were taken, and a body whose command never takes it.
TEST(UploadBody, BoundsHoldForAnyCaller) {
  Uploads uploads;
  auto whole = uploads.open(1, std::nullopt, bytes_stream(context::kUploadPieceSize + 1), std::nullopt);
  auto sink = std::make_shared<TestSink>();
  whole->pour(sink);
  EXPECT_EQ(sink->outcome(), "a piece of the request body is larger than 4 MiB");
  EXPECT_LE(sink->bytes.size(), context::kUploadPieceSize);

  Answers answers;
  uploads.piece(1, "fast", BodyPiece{text_stream("b"), answers.reply()});
  auto fast = uploads.open(1, std::string("fast"), text_stream("a"), 10);
  uploads.piece(1, "fast", BodyPiece{text_stream("c"), answers.reply()});
  auto fast_sink = std::make_shared<TestSink>();
  fast->pour(fast_sink);
  EXPECT_EQ(fast_sink->outcome(), "the pieces of the body came before the ones ahead of them were taken");

  uploads.piece(1, "dropped", BodyPiece{text_stream("b"), answers.reply()});
  uploads.open(1, std::string("dropped"), text_stream("a"), 10).reset();  // the command refused, unread
  uploads.piece(1, "dropped", BodyPiece{text_stream("c"), answers.reply()});
  uploads.refuse_upload(1, "refused");  // refused before it was opened
  uploads.piece(1, "refused", BodyPiece{text_stream("b"), answers.reply()});
  const auto all = answers.now();
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[4], std::make_pair(false, std::string("the upload has ended")));
  EXPECT_EQ(all[0], std::make_pair(false, std::string("the pieces of the body came before the ones ahead of them were taken")));
  EXPECT_EQ(all[1], std::make_pair(false, std::string("the upload has ended")));  // "b", held when "fast" stopped
  EXPECT_EQ(all[2], std::make_pair(false, std::string("the upload has ended")));  // "b" of "dropped"
  EXPECT_EQ(all[3], std::make_pair(false, std::string("the upload has ended")));  // "c" of "dropped"
}

// Pieces that come before their command wait within their caller's share: one caller cannot
// take the room of another, and what a caller left goes with it.
TEST(UploadBody, EarlyPiecesWithinEachCallersShare) {
  Answers answers;
  Uploads uploads;
  for (std::size_t i = 0; i <= context::kEarlyPiecesPerCaller; ++i)
    uploads.piece(1, "junk" + std::to_string(i), BodyPiece{text_stream("x"), answers.reply()});
  EXPECT_EQ(answers.now(), (std::vector{std::make_pair(false, std::string("too many body pieces wait for their command"))}));
  uploads.piece(2, "mine", BodyPiece{text_stream("b"), answers.reply()});
  auto body = uploads.open(2, std::string("mine"), text_stream("a"), 2);
  auto sink = std::make_shared<TestSink>();
  body->pour(sink);
  EXPECT_EQ(sink->outcome(), "");
  EXPECT_EQ(sink->bytes, "ab");
  uploads.caller_gone(1);
  auto after = answers.now();
  ASSERT_EQ(after.size(), 2 + context::kEarlyPiecesPerCaller);
  EXPECT_EQ(after[1], kTaken);
  EXPECT_EQ(after.back(), std::make_pair(false, std::string("the page that sent the piece has gone")));
  // A piece whose command never comes is given up after a while.
  uploads.piece(3, "late", BodyPiece{text_stream("x"), answers.reply()});
  uploads.sweep(UploadClock::now() + std::chrono::seconds(31));
  EXPECT_EQ(answers.now().back(), std::make_pair(false, std::string("no upload of that id")));
}

// Runs last in this program: it ends the workers for good.
TEST(WorkerPool, FewThreadsAndEveryJobDoneBeforeTheEnd) {
  constexpr int kJobs = 2000;
  std::atomic<int> done{0}, running{0}, most{0};
  std::mutex mutex;
  std::set<std::thread::id> threads;
  for (int i = 0; i < kJobs; ++i) {
    run_in_background([&] {
      int now = ++running;
      for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {}
      {
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
      }
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      --running;
      ++done;
    });
  }
  // Serving has threads of its own: with every command thread busy, a file is still served.
  std::mutex gate_mutex;
  std::condition_variable gate;
  bool open_gate = false;
  for (int i = 0; i < worker_thread_limit(); ++i)
    run_in_background([&] {
      std::unique_lock lock(gate_mutex);
      gate.wait(lock, [&] { return open_gate; });
    });
  std::atomic<bool> served{false};
  serve_in_background([&] { served = true; });
  for (int i = 0; i < 500 && !served; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(served.load());
  {
    std::lock_guard lock(gate_mutex);
    open_gate = true;
  }
  gate.notify_all();
  finish_background_work();  // waits for the queue, as the end of the program does
  EXPECT_EQ(done.load(), kJobs);
  EXPECT_LE(most.load(), worker_thread_limit());
  EXPECT_LE(static_cast<int>(threads.size()), worker_thread_limit());
  // Work handed over after the end is dropped, not run on a thread of its own.
  bool ran = false;
  run_in_background([&] { ran = true; });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace orvanti::runtime
