// Command names, labels, origins and URLs of any bytes: the check answers allowed or the refusal
// text, and never admits anything but the granted commands from `main`.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "context/commandCheck.hpp"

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
    const bool granted = table.grants().allowed_commands.count(std::string(f[0])) == 1;
    if (f[0].starts_with("plugin:") && f[0] != kChannelFetchCommand && (!granted || f[1] != "main" || !origin.local))
      std::abort();
    (void)check_open_url(r, f[5]);
  } else if (r.error != acl_refusal_text(f[0])) {
    std::abort();
  }
  (void)wildcard_match(f[5], f[1]);
  (void)LabelPattern::compile(f[5]);
  return 0;
}
