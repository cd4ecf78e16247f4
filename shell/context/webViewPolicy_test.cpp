/*
 * Checks the web view's policy mostly with tables of cases, where a loop feeds the rows to one
 * policy function. Rows of a table share one assertion, so it prints inputs of the failing row,
 * and EXPECT lets the rows after it still run. The flags frame_source and in_scope are set by
 * hand, which keeps the navigation and new-window cases independent of origin matching and of the
 * opener's rules.
 */
#include "context/webViewPolicy.hpp"

#include <gtest/gtest.h>

namespace orvanti::context {
namespace {

TEST(MainFrame, ShowsTheApplicationsOwnDocumentsOnly) {
  struct Case {
    const char* uri;
    bool shown;
  };
  const Case cases[] = {
      {"app://localhost/index.html", true},  {"app://localhost/index.html#/stock-scanner", true},
      {"app://localhost", true},             {"https://example.com/", false},
      {"http://127.0.0.1:8730/", false},     {"about:blank", false},
      {"data:text/html,x", false},           {"blob:app://localhost/1-2", false},
      {"app://localhost.evil.example/", false}, {"app://localhostx/", false},
      {"mailto:a@example.com", false},       {"file:///etc/passwd", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(main_frame_may_show(c.uri), c.shown) << c.uri;
}

TEST(FrameSources, OnlyTheOriginsListed) {
  const std::vector<std::string> sources{"https://challenges.example", "'self'"};
  struct Case {
    const char* url;
    bool admitted;
  };
  // Scheme, host and port must agree once both sides are written alike: capitals and an explicit
  // :443 still match, while http or port 8443 does not. The doubled backslash is a single one in
  // the address and ends the host as a slash would. A user name before the host is refused
  // although the host is listed.
  const Case cases[] = {
      {"https://challenges.example/turnstile/x?y", true}, {"https://challenges.example", true},
      {"https://CHALLENGES.example:443/x", true},       {"http://challenges.example/x", false},
      {"https://challenges.example:8443/x", false},     {"https://challenges.example.evil/x", false},
      {"https://evil.example/challenges.example", false}, {"app://localhost/", false},
      {"about:blank", false},                           {"", false},
      {"https://challenges.example\\x", true},           {"https://user@challenges.example/x", false},
      {"https://challenges.example%2f.evil/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(frame_source_admits(sources, c.url), c.admitted) << c.url;
  // With no sources there is nothing to compare, so even a well-formed https address is refused.
  EXPECT_FALSE(frame_source_admits({}, "https://challenges.example/"));
}

TEST(Navigation, StaysOnTheApplicationsOriginOrGoesToTheSystem) {
  using T = NavigationType;
  using A = NavigationAction;
  struct Case {
    const char* url;
    T type;
    bool gesture, redirect, frame_source, in_scope;
    A action;
  };
  // Several rows differ in one input, to pin down what decides. A link click is handed on even
  // without a gesture, while type Other needs one. The challenges.example row sets frame_source
  // and in_scope together and must give Allow, which fixes their order. mailto: and tel: are
  // refused although in_scope is true, because the scheme is tested first. about:blank is matched
  // whole, so about:blank#x fails.
  const Case cases[] = {
      // the application's own pages, however reached
      {"app://localhost/index.html", T::Other, false, false, false, false, A::Allow},
      {"app://localhost/index.html#/x", T::LinkClick, true, false, false, false, A::Allow},
      {"app://localhost/index.html", T::Reload, false, false, false, false, A::Allow},
      {"app://localhost/index.html", T::BackForward, false, false, false, false, A::Allow},
      // empty documents of subframes, and the frame sources' pages
      {"about:blank", T::Other, false, false, false, false, A::Allow},
      {"about:srcdoc", T::Other, false, false, false, false, A::Allow},
      {"https://challenges.example/x", T::Other, false, false, true, true, A::Allow},
      // a web address the user asked for goes to the system's browser, if the opener admits it
      {"https://example.com/", T::LinkClick, true, false, false, true, A::HandToSystem},
      {"https://example.com/", T::LinkClick, false, false, false, true, A::HandToSystem},
      {"http://example.com/x", T::Other, true, false, false, true, A::HandToSystem},
      {"https://example.com/", T::LinkClick, true, false, false, false, A::Refuse},
      {"https://example.com/", T::LinkClick, true, true, false, true, A::Refuse},
      // markup alone or a script without the user: a meta refresh, a location set on a timer
      {"https://example.com/", T::Other, false, false, false, true, A::Refuse},
      {"http://127.0.0.1:9999/", T::Other, false, false, false, true, A::Refuse},
      // a form's data cannot go along, and history or a reload never leaves the origin
      {"https://example.com/", T::FormSubmission, true, false, false, true, A::Refuse},
      {"https://example.com/", T::BackForward, false, false, false, true, A::Refuse},
      {"https://example.com/", T::Reload, false, false, false, true, A::Refuse},
      // documents a page makes itself, and schemes no frame shows
      {"about:blank#x", T::Other, false, false, false, false, A::Refuse},
      {"about:config", T::Other, false, false, false, false, A::Refuse},
      {"data:text/html,<p>x</p>", T::LinkClick, true, false, false, false, A::Refuse},
      {"blob:app://localhost/1-2", T::Other, true, false, false, false, A::Refuse},
      {"mailto:a@example.com", T::LinkClick, true, false, false, true, A::Refuse},
      {"tel:+861", T::LinkClick, true, false, false, true, A::Refuse},
      {"file:///etc/passwd", T::LinkClick, true, false, false, false, A::Refuse},
      {"javascript:alert(1)", T::LinkClick, true, false, false, false, A::Refuse},
      {"app://localhost.evil.example/", T::LinkClick, true, false, false, false, A::Refuse},
      {"", T::Other, false, false, false, false, A::Refuse},
  };
  for (const auto& c : cases) {
    // Filled by position, so the order must follow the members of Navigation; four bools stand
    // side by side and a swap would still compile.
    Navigation n{c.url, c.type, c.gesture, c.redirect, c.frame_source, c.in_scope};
    // An enum class has no stream output of its own, hence the cast.
    EXPECT_EQ(navigation_action(n), c.action) << c.url << " type " << static_cast<int>(c.type) << " gesture " << c.gesture;
  }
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
  // The other-origin rows keep link_click false and in_scope true, so the main frame's address
  // alone turns the result to Nothing.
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
