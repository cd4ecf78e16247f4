#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "orvanti/runtime/service.h"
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
