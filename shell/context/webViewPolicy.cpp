/*
 * Decides what a web view may show, load, be granted or open, purely from the values passed in;
 * nothing is remembered between calls. navigation_action does not test frame sources or the
 * opener's rules itself: the caller works both out first and passes them as flags in Navigation.
 */
#include "context/webViewPolicy.hpp"

#include "context/commandCheck.hpp"
#include "context/webUrl.hpp"

namespace orvanti::context {

namespace {

bool web_address(std::string_view url) { return url.starts_with("http://") || url.starts_with("https://"); }

}  // namespace

bool main_frame_may_show(std::string_view uri) { return is_app_page_url(uri); }

bool frame_source_admits(const std::vector<std::string>& frame_sources, std::string_view url) {
  if (!web_address(url)) return false;
  const auto origin = web_origin(url);
  // An address without an origin stops here, before it could be compared with a source that has
  // none either.
  if (!origin) return false;
  // The listed sources are read by the same rules, so that both sides are written alike.
  for (const std::string& source : frame_sources)
    if (web_origin(source) == origin) return true;
  return false;
}

NavigationAction navigation_action(const Navigation& n) {
  if (is_app_page_url(n.url) || n.url == "about:blank" || n.url == "about:srcdoc") return NavigationAction::Allow;
  if (!web_address(n.url)) return NavigationAction::Refuse;
  // Tested before the click, so an admitted address stays in the view even if in_opener_scope is
  // set.
  if (n.frame_source) return NavigationAction::Allow;
  const bool asked = n.type == NavigationType::LinkClick || (n.type == NavigationType::Other && n.user_gesture);
  if (asked && !n.redirect && n.in_opener_scope) return NavigationAction::HandToSystem;
  return NavigationAction::Refuse;
}

bool permission_granted(PermissionKind kind) {
  return kind == PermissionKind::Notification || kind == PermissionKind::Clipboard;
}

NewWindowAction new_window_action(bool link_click, std::string_view main_frame_url, bool url_in_opener_scope) {
  if (link_click || !is_app_page_url(main_frame_url) || !url_in_opener_scope) return NewWindowAction::Nothing;
  return NewWindowAction::HandToSystem;
}

}  // namespace orvanti::context
