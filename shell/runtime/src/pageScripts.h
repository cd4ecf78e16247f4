#pragma once
#include <string>

namespace orvanti::runtime {

inline constexpr const char* kDesktopMarkerName = "__ORVANTI_DESKTOP__";
inline constexpr const char* kBridgeName = "__ORVANTI_BRIDGE__";

// The desktop marker and the frozen bridge entry point, placed first in every main-frame
// document of the application's own origin. `window_label` and `webview_label` are the labels the page reads back; `secret` goes
// with every bridge request, so that only calls through the entry point reach a command.
std::string bridge_page_script(const std::string& window_label, const std::string& webview_label,
                               const std::string& secret);

// Lets a page's notification texts reach the shell whole (see the script).
std::string notification_page_script();

}  // namespace orvanti::runtime
