/*
 * Reads a title bar style from settings text and decides whether the runtime may extend a policy
 * directive.
 */
#include "context/appSettings.hpp"

#include <algorithm>
#include <cctype>

namespace orvanti::context {

TitleBarStyle parse_title_bar_style(std::string_view text) noexcept {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "transparent") return TitleBarStyle::Transparent;
  if (lower == "overlay") return TitleBarStyle::Overlay;
  return TitleBarStyle::Visible;
}

bool SecuritySettings::may_extend(std::string_view directive) const noexcept {
  // The flag is inverted: false, the default, permits extension. With a list, only an exact,
  // case-sensitive match blocks a directive.
  if (const bool* flag = std::get_if<bool>(&csp_modification_disabled)) return !*flag;
  const auto& listed = std::get<std::vector<std::string>>(csp_modification_disabled);
  return std::find(listed.begin(), listed.end(), directive) == listed.end();
}

}  // namespace orvanti::context
