/*
 * Translates between the runtime's types and the context's types in both directions. The
 * constructor takes over the context and derives from it the window configuration and the list of
 * frame sources. After that, the const methods answer from this stored state: each converts its
 * arguments, asks the context's functions for the decision and repacks the result.
 */
#include "contextAdapter.h"

#include <cmath>

#include "context/webViewPolicy.hpp"

namespace orvanti {

namespace {

// Rounds to the nearest whole pixel, halves away from zero: 799.5 gives 800, where a bare cast
// would give 799. The overload below keeps an unset limit unset instead of turning it into 0.
int pixels(double value) { return static_cast<int>(std::lround(value)); }
std::optional<int> pixels(const std::optional<double>& value) {
  return value ? std::optional<int>(pixels(*value)) : std::nullopt;
}

runtime::WindowConfig window_config(const context::MainWindowSpec& spec) {
  runtime::WindowConfig config;
  config.label = spec.label;
  config.title = spec.title;
  // Searching backwards from position 0 can match only there, so this tests for a leading slash.
  // "index.html" becomes "/index.html", "/index.html" stays as it is and an empty url becomes "/".
  config.start_path = spec.url.rfind('/', 0) == 0 ? spec.url : "/" + spec.url;
  config.width = pixels(spec.width);
  config.height = pixels(spec.height);
  config.min_width = pixels(spec.minWidth);
  config.min_height = pixels(spec.minHeight);
  config.max_width = pixels(spec.maxWidth);
  config.max_height = pixels(spec.maxHeight);
  config.resizable = spec.resizable;
  config.decorations = spec.decorations;
  config.maximized = spec.maximized;
  config.fullscreen = spec.fullscreen;
  config.visible = spec.visible;
  config.focus = spec.focus;
  config.center = spec.center;
  config.always_on_top = spec.alwaysOnTop;
  config.skip_taskbar = spec.skipTaskbar;
  config.drag_drop = spec.dragDropEnabled;
  config.zoom_hotkeys = spec.zoomHotkeysEnabled;
  config.incognito = spec.incognito;
  config.devtools = spec.devtools.value_or(false);
  config.javascript_disabled = spec.javascriptDisabled;
  config.user_agent = spec.userAgent;
  return config;
}

}  // namespace

// The parameter is moved into context_ first, so window_config has to read the settings from the
// member and not from the emptied parameter. This relies on context_ being declared before
// window_.
ContextAdapter::ContextAdapter(context::AppContext context)
    : context_(std::move(context)), window_(window_config(context_.settings.main_window())) {
  const auto& csp = context_.settings.security.csp;
  // Without a frame-src directive the list stays empty, and frame_may_load passes that empty list
  // on.
  if (auto frames = csp.find("frame-src"); frames != csp.end()) frame_sources_ = context::csp_source_list(frames->second);
}

runtime::ServedResponse ContextAdapter::serve(std::string_view url_path) const {
  context::ServedAsset asset = context::serve_asset(context_.assets, context_.settings.security, url_path);
  runtime::ServedResponse response;
  response.status = asset.status;
  response.content_type = std::move(asset.content_type);
  response.body = std::move(asset.body);
  response.content_security_policy = std::move(asset.content_security_policy);
  return response;
}

runtime::CommandDecision ContextAdapter::check_command(std::string_view command, const runtime::Caller& caller) const {
  // The header stays optional, so a request that carried none can be told apart from one with an
  // empty value. The main frame's URL goes along with it to classify the origin.
  std::optional<std::string_view> origin_header;
  if (caller.origin_header) origin_header = *caller.origin_header;
  context::RequestOrigin origin = context::classify_request_origin(origin_header, caller.main_frame_url);
  context::CommandCheckResult result =
      context_.permissions.check_command(command, caller.window_label, caller.webview_label, origin);
  return {result.allowed, std::move(result.error)};
}

// Decides in two stages: the open_url command must first be admitted for the main window as a
// local caller, then the URL is checked against that admission. The result holds either the URL to
// open with an empty error, or no URL and the refusal text.
runtime::OpenUrlDecision ContextAdapter::check_open_url(std::string_view url) const {
  // The opener's scopes are those that admit its command for the window's own pages.
  const std::string& label = window_.label;
  context::CommandCheckResult admitted = context_.permissions.check_command(
      "plugin:opener|open_url", label, label, context::RequestOrigin::Local());
  if (!admitted.allowed) return {std::nullopt, context::url_refusal_text(url)};
  auto decision = context::check_open_url(admitted, url);
  // The URL handed back comes from the check's own result, not from the argument, so callers
  // should open that one.
  if (auto* handed = std::get_if<context::UrlToOpen>(&decision)) return {std::move(handed->url), {}};
  return {std::nullopt, std::get<std::string>(std::move(decision))};
}

bool ContextAdapter::frame_may_load(std::string_view url) const {
  return context::frame_source_admits(frame_sources_, url);
}

}  // namespace orvanti
