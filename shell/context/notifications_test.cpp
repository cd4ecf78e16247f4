/*
 * Checks the notification helpers on fixed inputs: ids, record lines, the filtering and cutting of
 * text, and the rate limit. The limiter takes its time as an argument, so the tests pass invented
 * time points and need no waiting.
 */
#include "context/notifications.hpp"

#include <gtest/gtest.h>

#include <string>

namespace orvanti::context {
namespace {

// The serial matters only without a tag; with one, two serials give the same id.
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
  // Quotes and line breaks are escaped, so a record stays on one line, while Chinese text is
  // written as it is.
  for (const auto& c : cases) EXPECT_EQ(notification_record_line(c.title, c.body, c.tag), c.line) << c.title;
}

TEST(Notifications, ContentIsBoundedAndCarriesControlsVisibly) {
  const std::string fffd = "\xef\xbf\xbd";
  struct Case {
    std::string title, body, tag;
    NotificationContent shown;
  };
  const Case cases[] = {
      {"选股信号: 601318 中国平安", "技术评分 84 | AI信心 90\n放量突破前期平台", "stock-signal-601318",
       {"选股信号: 601318 中国平安", "技术评分 84 | AI信心 90\n放量突破前期平台", "stock-signal-601318"}},
      // a NUL no longer ends the text; other controls and bidirectional formatting show as U+FFFD
      {std::string("a\0b", 3), std::string("c\0d", 3), std::string("t\0u", 3),
       {"a" + fffd + "b", "c" + fffd + "d", "t" + fffd + "u"}},
      {"x\x1b[31my\xc2\x85z", "\xe2\x80\xaegpj.exe\x7f", "a\xe2\x81\xa6",
       {"x" + fffd + "[31my" + fffd + "z", fffd + "gpj.exe" + fffd, "a" + fffd}},
      // line breaks: spaces in the title, kept in the body ("\r\n" as one), not in a tag
      {"one\r\ntwo\tthree", "one\r\ntwo\rthree\tfour\xe2\x80\xa8", "a\nb",
       {"one two three", "one\ntwo\nthree\tfour" + fffd, "a" + fffd + "b"}},
      // bytes that are not UTF-8
      {"bad\xff", "\xc3", "\xe4\xb8", {"bad" + fffd, fffd, fffd}},
  };
  for (const auto& c : cases) EXPECT_EQ(bounded_notification(c.title, c.body, c.tag), c.shown) << c.title;
}

TEST(Notifications, LongTextIsCutAndALongTagDigested) {
  const std::string title(kNotificationTitleLimit, 'T');
  EXPECT_EQ(bounded_notification(title, "", "").title, title);
  // One character over the limit costs two: 199 remain and "…" is the 200th.
  const NotificationContent cut = bounded_notification(title + "T", std::string(1 << 20, 'B'), "");
  EXPECT_EQ(cut.title, std::string(kNotificationTitleLimit - 1, 'T') + "\xe2\x80\xa6");
  EXPECT_EQ(cut.body, std::string(kNotificationBodyLimit - 1, 'B') + "\xe2\x80\xa6");
  // characters, not bytes: a cut never splits one
  std::string wide;
  // Each of these characters takes three bytes, so a limit counted in bytes would cut far earlier.
  for (std::size_t i = 0; i < kNotificationTitleLimit + 5; ++i) wide += "信";
  std::string expected;
  for (std::size_t i = 0; i + 1 < kNotificationTitleLimit; ++i) expected += "信";
  EXPECT_EQ(bounded_notification(wide, "", "").title, expected + "\xe2\x80\xa6");

  const std::string tag(kNotificationTagLimit, 'g');
  EXPECT_EQ(bounded_notification("", "", tag).tag, tag);
  const std::string huge(1 << 20, 'g');
  const std::string digested = bounded_notification("", "", huge).tag;
  // Seven characters of "sha256:" and 64 hex digits for a digest of 32 bytes.
  EXPECT_EQ(digested.size(), 7u + 64u);
  EXPECT_TRUE(digested.starts_with("sha256:")) << digested;
  EXPECT_NE(bounded_notification("", "", huge + "h").tag, digested);
  EXPECT_EQ(bounded_notification("", "", huge).tag, digested);
}

TEST(Notifications, RateAdmitsABurstThenOneAnInterval) {
  using namespace std::chrono_literals;
  const auto t0 = std::chrono::steady_clock::time_point{} + 100h;
  NotificationRate rate;
  std::size_t shown = 0;
  // The 3000 calls span about 15 ms, less than one interval, so nothing is refilled and only the
  // burst passes.
  for (int i = 0; i < 3000; ++i) shown += rate.admit(t0 + std::chrono::microseconds(5 * i));
  EXPECT_EQ(shown, kNotificationBurst);
  EXPECT_FALSE(rate.admit(t0 + kNotificationInterval - 1ms));
  EXPECT_TRUE(rate.admit(t0 + kNotificationInterval));
  EXPECT_FALSE(rate.admit(t0 + kNotificationInterval + 1ms));
  // At 2500 ms one more is admitted and the refill time moves to 2000 ms, not 2500. That is why
  // the call at 3010 ms below passes: it is 1010 ms later, where counting from 2500 would give
  // only 510.
  EXPECT_TRUE(rate.admit(t0 + 2 * kNotificationInterval + 500ms));
  EXPECT_TRUE(rate.admit(t0 + 3 * kNotificationInterval + 10ms));
  // a quiet spell refills the burst, and no more than it
  shown = 0;
  // Nearly an hour of intervals has passed, yet only ten of the hundred calls succeed.
  for (int i = 0; i < 100; ++i) shown += rate.admit(t0 + 1h);
  EXPECT_EQ(shown, kNotificationBurst);
}

}  // namespace
}  // namespace orvanti::context
