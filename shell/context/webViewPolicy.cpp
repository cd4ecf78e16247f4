#include "context/webViewPolicy.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "context/commandCheck.hpp"

namespace orvanti::context {

bool main_frame_may_show(std::string_view uri) {
  // The scheme as RFC 3986 gives it: a letter, then letters, digits, "+", "-" or ".", then ":".
  const auto colon = uri.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(uri[0]))) return false;
  std::string scheme;
  for (char c : uri.substr(0, colon)) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return false;
    scheme.push_back(static_cast<char>(std::tolower(u)));
  }
  static constexpr std::string_view shown[] = {"app", "http", "https", "about", "data", "blob"};
  return std::find(std::begin(shown), std::end(shown), scheme) != std::end(shown);
}

bool permission_granted(PermissionKind kind) {
  return kind == PermissionKind::Notification || kind == PermissionKind::Clipboard;
}

NewWindowAction new_window_action(bool link_click, std::string_view main_frame_url, bool url_in_opener_scope) {
  if (link_click || !is_app_page_url(main_frame_url) || !url_in_opener_scope) return NewWindowAction::Nothing;
  return NewWindowAction::HandToSystem;
}

}  // namespace orvanti::context
