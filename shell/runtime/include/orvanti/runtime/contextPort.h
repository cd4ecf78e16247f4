#pragma once
// What the runtime asks of the application context. The runtime holds no rule of its own: it
// turns WebKit callbacks into these calls and converts their answers back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanti::runtime {

// The window the runtime creates at start, in the runtime's own terms (the context gives its
// label, title, first page and sizes).
struct WindowConfig {
  std::string label;
  std::string title;
  std::string start_path;  // path on the application's own origin, e.g. "/index.html"
  int width = 800;
  int height = 600;
  std::optional<int> min_width, min_height, max_width, max_height;
  bool resizable = true;
  bool decorations = true;
  bool maximized = false;
  bool fullscreen = false;
  bool visible = true;
  bool focus = true;
  bool center = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool drag_drop = true;
  bool zoom_hotkeys = false;
  bool incognito = false;
  bool devtools = false;
  bool javascript_disabled = false;
  std::optional<std::string> user_agent;
};

struct ServedResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::uint8_t> body;
  std::optional<std::string> content_security_policy;  // HTML pages only
};

// Who sent a bridge request, as the shell sees it (never taken from the request's body): the
// labels of the sending web view and its window ("" when it is none of ours), the request's
// Origin header and the address the web view's main frame shows.
struct Caller {
  std::string window_label;
  std::string webview_label;
  std::optional<std::string> origin_header;
  std::string main_frame_url;
};

// The opener's answer for an address: what the system's handler is given (the address as read and
// written out again, never the page's own text), or the refusal text.
struct OpenUrlDecision {
  std::optional<std::string> url;
  std::string refusal;  // "Not allowed to open url <url>" when refused
};

struct CommandDecision {
  bool allowed = false;
  std::string refusal;  // "Command <name> not allowed by ACL" when refused
};

class ContextPort {
 public:
  virtual ~ContextPort() = default;

  virtual const WindowConfig& window() const = 0;
  // The reverse-domain application identifier; names the web view's data folder.
  virtual const std::string& identifier() const = 0;
  virtual const std::string& product_name() const = 0;
  virtual const std::string& version() const = 0;

  // Answers a request path of app://localhost. Thread-safe: called from worker threads.
  virtual ServedResponse serve(std::string_view url_path) const = 0;

  // The command a request path of app://localhost sends to the bridge, or none when the path is
  // no bridge request (and is served instead).
  virtual std::optional<std::string> bridge_command(std::string_view url_path) const = 0;

  // The check before every bridge command. Thread-safe.
  virtual CommandDecision check_command(std::string_view command, const Caller& caller) const = 0;

  // The opener's URL rules for `url`: the address to hand to the system, or the refusal.
  virtual OpenUrlDecision check_open_url(std::string_view url) const = 0;

  // Whether the page's policy admits `url` as the address of a frame (its frame sources).
  virtual bool frame_may_load(std::string_view url) const = 0;
};

}  // namespace orvanti::runtime
