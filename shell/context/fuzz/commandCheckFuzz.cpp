// Command names, labels, origins and URLs of any bytes: the check answers allowed or the refusal
// text, and never admits anything but the granted commands from `main`; the bridge request's
// rules (command grammar, caller origin, transport, routing, core answers, body length, the main
// frame's documents, navigations) take any input without a crash, an address let through is plain
// text and is handed on in a form that reads back as itself, and a navigation allowed stays on the
// application's origin.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "context/bridgeRequest.hpp"
#include "context/commandCheck.hpp"
#include "context/commandName.hpp"
#include "context/unicodeText.hpp"
#include "context/webUrl.hpp"
#include "context/webViewPolicy.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvanti::context;
  static const PermissionTable table(build_permission_manifests(), build_resolved_grants());
  std::string_view in(reinterpret_cast<const char*>(data), size);
  // Fields separated by NUL: command, window, webview, origin header, frame URL, URL to open.
  std::string_view f[6];
  for (auto& field : f) {
    const auto cut = in.find('\0');
    field = in.substr(0, cut);
    in = cut == std::string_view::npos ? std::string_view{} : in.substr(cut + 1);
  }
  const RequestOrigin origin = classify_request_origin(f[3], f[4]);
  const CommandCheckResult r = table.check_command(f[0], f[1], f[2], origin);
  if (r.allowed) {
    const auto decision = check_open_url(r, f[5]);
    const bool granted = table.grants().allowed_commands.count(std::string(f[0])) == 1;
    if (f[0].starts_with("plugin:") && f[0] != kChannelFetchCommand && (!granted || f[1] != "main" || !origin.local))
      std::abort();
    // An address handed on was plain text, and what is handed reads back as itself.
    if (auto* handed = std::get_if<UrlToOpen>(&decision)) {
      auto again = url_for_handler(handed->url);
      if (!plain_text(f[5]) || !std::holds_alternative<std::string>(again) || std::get<std::string>(again) != handed->url)
        std::abort();
    }
  } else if (r.error != acl_refusal_text(f[0])) {
    std::abort();
  }
  if (auto parsed = parse_command_name(f[0]); parsed && command_key(parsed->service, parsed->name) != f[0]) std::abort();
  (void)caller_origin(f[3], f[4]);
  if (!check_bridge_transport(f[1], f[2], f[3]) && (f[1] != "POST" || f[2] != f[3] || f[3].empty())) std::abort();
  (void)route_command(f[0], {"dialog", "fs", "opener"});
  (void)core_command_answer(f[0], f[5], {"Orvanti", "3.0.19", "com.orvanti.desktop"});
  (void)check_declared_length(f[2], kFileBodyLimit);
  (void)main_frame_may_show(f[4]);
  (void)frame_source_admits({"https://challenges.example"}, f[4]);
  if (navigation_action({f[4], NavigationType::LinkClick, true, false, false, true}) == NavigationAction::Allow &&
      !is_app_page_url(f[4]) && f[4] != "about:blank" && f[4] != "about:srcdoc")
    std::abort();
  (void)wildcard_match(f[5], f[1]);
  (void)LabelPattern::compile(f[5]);
  return 0;
}
