#pragma once
// What the web view may do on its own: where its main frame may go, which permission requests it
// grants, and what becomes of a request for a new window.
#include <string_view>

namespace orvanti::context {

// Whether the main frame may show `uri`: pages of the app scheme and the web, and the document
// kinds a page makes itself (about:, data:, blob:). A link to anything else (mailto:, tel:,
// file: ...) is ignored, so the client stays in place instead of turning into an error page.
bool main_frame_may_show(std::string_view uri);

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
