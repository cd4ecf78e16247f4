#pragma once
// Answers requests to the application's own origin (app://localhost) from the asset table.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context/assetTable.hpp"
#include "context/appSettings.hpp"

namespace orvanti::context {

inline constexpr std::string_view kAppOrigin = "app://localhost";
// Bridge requests are POSTs to app://localhost/__ipc/<percent-encoded command>.
inline constexpr std::string_view kIpcPathPrefix = "/__ipc/";

struct ServedAsset {
  int status = 200;             // 200, 404 (not even the entry page), 500 (no nonce could be made)
  std::string key;              // the path key that answered, e.g. "/index.html"
  std::string content_type;     // "text/javascript", "image/png", ...
  std::vector<std::uint8_t> body;  // decoded bytes; HTML pages with their nonces in place
  // HTML pages only: the Content-Security-Policy header value and the nonces written into it
  // (the entry page has one style nonce, equal to the one now in its <style nonce="...">).
  std::optional<std::string> content_security_policy;
  std::vector<std::string> style_nonces;
  std::vector<std::string> script_nonces;
};

// `url_path` is the path of the request URL (what follows app://localhost, without query).
// Never throws; every path that names no entry ends at the entry page.
ServedAsset serve_asset(const AssetTable& assets, const SecuritySettings& security, std::string_view url_path);

// The key for a request path: one trailing "/" removed, percent-decoded (invalid escapes kept as
// they are), one leading "/" removed, components joined with "/" (empty and "." dropped); an empty
// result is "index.html". Returns the key with its leading "/".
std::string path_key_for_request(std::string_view url_path);

// Percent-decoding that keeps malformed escapes ("%zz", a trailing "%") literally.
std::string percent_decode(std::string_view text);

// Content type of a served key: its signature first (except for ".svg"), then its extension.
std::string content_type_for(std::string_view key, std::span<const std::uint8_t> bytes);
std::string_view content_type_by_extension(std::string_view key) noexcept;
std::optional<std::string_view> content_type_by_signature(std::span<const std::uint8_t> bytes) noexcept;

// The command name of a bridge request path, or none when the path is not under kIpcPathPrefix.
std::optional<std::string> ipc_command_from_path(std::string_view url_path);

}  // namespace orvanti::context
