#include "context/webViewPolicy.hpp"

#include <variant>

#include "context/commandCheck.hpp"
#include "context/url.hpp"

namespace orvanti::context {

namespace {

bool web_address(std::string_view url) { return url.starts_with("http://") || url.starts_with("https://"); }

}  // namespace

bool main_frame_may_show(std::string_view uri) { return is_app_page_url(uri); }

bool frame_source_admits(const std::vector<std::string>& frame_sources, std::string_view url) {
  if (!web_address(url)) return false;
  auto parsed = parse_url(url);
  if (!std::holds_alternative<Url>(parsed)) return false;
  const std::string origin = std::get<Url>(parsed).origin();
  for (const std::string& source : frame_sources) {
    auto listed = parse_url(source);
    if (std::holds_alternative<Url>(listed) && std::get<Url>(listed).origin() == origin) return true;
  }
  return false;
}

NavigationAction navigation_action(const Navigation& n) {
  if (is_app_page_url(n.url) || n.url == "about:blank" || n.url == "about:srcdoc") return NavigationAction::Allow;
  if (!web_address(n.url)) return NavigationAction::Refuse;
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
