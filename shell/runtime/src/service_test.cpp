#include <gtest/gtest.h>

#include <vector>

#include "orvanti/runtime/service.h"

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

}  // namespace
}  // namespace orvanti::runtime
