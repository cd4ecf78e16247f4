#include "context/webViewPolicy.hpp"

#include <gtest/gtest.h>

namespace orvanti::context {
namespace {

TEST(MainFrame, ShowsPagesOnly) {
  struct Case {
    const char* uri;
    bool shown;
  };
  const Case cases[] = {
      {"app://localhost/index.html", true}, {"APP://localhost/", true},   {"https://example.com/", true},
      {"http://127.0.0.1:8730/", true},     {"about:blank", true},        {"data:text/html,x", true},
      {"blob:app://localhost/1-2", true},   {"mailto:a@example.com", false}, {"tel:+861", false},
      {"file:///etc/passwd", false},        {"javascript:alert(1)", false},  {"ftp://example.com/", false},
      {"", false},                          {"no-scheme", false},            {":x", false},
      {"1http://x", false},                 {"ht tp://x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(main_frame_may_show(c.uri), c.shown) << c.uri;
}

TEST(Permissions, NotificationsAndClipboardOnly) {
  EXPECT_TRUE(permission_granted(PermissionKind::Notification));
  EXPECT_TRUE(permission_granted(PermissionKind::Clipboard));
  EXPECT_FALSE(permission_granted(PermissionKind::Other));
}

TEST(NewWindow, OnlyTheAppsOwnPagesHandAddressesOn) {
  struct Case {
    bool link_click;
    const char* main_frame;
    bool in_scope;
    NewWindowAction action;
  };
  const Case cases[] = {
      {false, "app://localhost/index.html#/x", true, NewWindowAction::HandToSystem},
      {false, "app://localhost", true, NewWindowAction::HandToSystem},
      {false, "app://localhost/index.html", false, NewWindowAction::Nothing},
      {true, "app://localhost/index.html", true, NewWindowAction::Nothing},
      // a page of another origin in the main frame gets nothing opened
      {false, "http://127.0.0.1:9999/", true, NewWindowAction::Nothing},
      {false, "https://example.com/", true, NewWindowAction::Nothing},
      {false, "app://localhost.evil.example/", true, NewWindowAction::Nothing},
      {false, "app://localhostx/", true, NewWindowAction::Nothing},
      {false, "about:blank", true, NewWindowAction::Nothing},
      {false, "", true, NewWindowAction::Nothing},
  };
  for (const auto& c : cases)
    EXPECT_EQ(new_window_action(c.link_click, c.main_frame, c.in_scope), c.action) << c.main_frame << " " << c.link_click;
}

}  // namespace
}  // namespace orvanti::context
