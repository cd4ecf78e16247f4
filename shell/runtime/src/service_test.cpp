#include <gtest/gtest.h>

#include <gio/gio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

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

std::string read_all(BodyStream& body, std::size_t step, std::string* error = nullptr) {
  std::string out;
  char buffer[64];
  for (;;) {
    auto got = body.read(buffer, std::min(step, sizeof buffer));
    if (auto* e = std::get_if<std::string>(&got)) {
      if (error) *error = *e;
      return out;
    }
    std::size_t n = std::get<std::size_t>(got);
    if (n == 0) return out;
    out.append(buffer, n);
  }
}

// A body in pieces reads as one, in order; each further piece is answered once taken, and a
// piece that comes before its command is kept for it.
TEST(UploadBody, PiecesReadInOrderAndAreAnsweredWhenTaken) {
  std::vector<std::pair<bool, std::string>> answers;
  Uploads uploads;
  uploads.piece("u1", BodyPiece{text_stream("defg"), Reply(std::make_shared<Recorded>(&answers))});
  auto body = uploads.open("u1", text_stream("abc"), 10);
  body->add(BodyPiece{text_stream("hij"), Reply(std::make_shared<Recorded>(&answers))});
  EXPECT_EQ(read_all(*body, 2), "abcdefghij");
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], std::make_pair(true, std::string("null")));
  EXPECT_EQ(answers[1], std::make_pair(true, std::string("null")));

  // Once the body is whole, or gone, a further piece is refused.
  body->add(BodyPiece{text_stream("x"), Reply(std::make_shared<Recorded>(&answers))});
  body.reset();
  uploads.piece("u1", BodyPiece{text_stream("y"), Reply(std::make_shared<Recorded>(&answers))});
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[2], std::make_pair(false, std::string("the upload has ended")));
  EXPECT_EQ(answers[3], std::make_pair(false, std::string("the upload has ended")));
}

TEST(UploadBody, AnEndingProgramStopsAReaderThatWaits) {
  Uploads uploads;
  auto body = uploads.open("u2", text_stream("ab"), 5);
  std::string error;
  std::thread reader([&] { EXPECT_EQ(read_all(*body, 64, &error), "ab"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  uploads.cancel_all();
  reader.join();
  EXPECT_EQ(error, "the program is ending");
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
