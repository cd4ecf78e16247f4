#include "context/notifications.hpp"

#include <gtest/gtest.h>

namespace orvanti::context {
namespace {

TEST(Notifications, TaggedNotificationsShareTheirId) {
  EXPECT_EQ(notification_id("signal-600519", 1), "tag:signal-600519");
  EXPECT_EQ(notification_id("signal-600519", 7), "tag:signal-600519");
  EXPECT_EQ(notification_id("", 7), "notification:7");
  EXPECT_NE(notification_id("", 7), notification_id("", 8));
}

TEST(Notifications, RecordLine) {
  struct Case {
    std::string title, body, tag;
    const char* line;
  };
  const Case cases[] = {
      {"t", "b", "x", "{\"title\":\"t\",\"body\":\"b\",\"tag\":\"x\"}\n"},
      {"买入信号", "600519 \"贵州茅台\"\nline", "", "{\"title\":\"买入信号\",\"body\":\"600519 \\\"贵州茅台\\\"\\nline\",\"tag\":\"\"}\n"},
      {std::string("bad\xff"), "", "", "{\"title\":\"bad\xef\xbf\xbd\",\"body\":\"\",\"tag\":\"\"}\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(notification_record_line(c.title, c.body, c.tag), c.line) << c.title;
}

}  // namespace
}  // namespace orvanti::context
