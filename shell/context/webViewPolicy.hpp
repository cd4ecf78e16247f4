#pragma once
// What the web view may do on its own: where its frames may go, which permission requests it
// grants, and what becomes of a request for a new window.
#include <string>
#include <string_view>
#include <vector>

namespace orvanti::context {

// The documents the page scripts are placed in (a user-script URL pattern): the application's
// own, never a page of another origin, nor an about:, data: or blob: document.
inline constexpr std::string_view kPageScriptDocuments = "app://localhost/*";

// Whether the main frame may show `uri`: documents of the application's own origin only.
bool main_frame_may_show(std::string_view uri);

// Whether the policy's frame sources (the "frame-src" list) admit `url` as a frame's address:
// an http or https address of one of the origins listed.
bool frame_source_admits(const std::vector<std::string>& frame_sources, std::string_view url);

// A navigation the web view asks about. It asks alike for the main frame and for subframes and
// does not say which; a subframe of the application's pages loads only what the policy's frame
// sources admit (the web view refuses the rest before it asks), so an address outside them is a
// navigation of the main frame, or of a frame's own document.
enum class NavigationType { LinkClick, FormSubmission, BackForward, Reload, Other };
struct Navigation {
  std::string_view url;
  NavigationType type = NavigationType::Other;
  bool user_gesture = false;
  bool redirect = false;
  bool frame_source = false;     // frame_source_admits the address
  bool in_opener_scope = false;  // the opener's rules would hand the address to the system
};
// Allowed: a page of the application's own origin, an empty document of a subframe (about:blank,
// about:srcdoc; a main frame that lands on one is sent back to the start page when it commits),
// or an address of the frame sources (a main frame's load of it is stopped at its response).
// Handed to the system's browser: a web address the user asked for (a link clicked, or a
// navigation a click started) that the opener's rules admit, never a form's (its data would be
// lost) or a redirect's. Everything else is refused, so markup alone (a meta refresh, a form that
// submits itself) takes the window nowhere and opens nothing.
enum class NavigationAction { Allow, HandToSystem, Refuse };
NavigationAction navigation_action(const Navigation& navigation);

// The page may raise notifications and use the clipboard; every other request (camera,
// microphone, location, pointer lock ...) is denied.
enum class PermissionKind { Notification, Clipboard, Other };
bool permission_granted(PermissionKind kind);

// A request for a new window never opens one. A script's window.open from a page of the
// application's own origin hands an address in the opener's scope to the system's handler; a
// page of any other origin gets nothing opened (as the bridge refuses it), and a link click that
// the page scripts left alone (middle button, Alt or Meta held) is not handed on.
enum class NewWindowAction { Nothing, HandToSystem };
NewWindowAction new_window_action(bool link_click, std::string_view main_frame_url, bool url_in_opener_scope);

}  // namespace orvanti::context
