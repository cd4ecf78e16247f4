#pragma once
// The Content-Security-Policy of the HTML pages: a directive map built once with the settings,
// and per HTML response a fresh copy extended with the script hashes and nonces.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace orvanti::context {

// The entry page's inline style element carries this text as its nonce attribute:
//   <style nonce="__ORVANTI_STYLE_NONCE__">
// Serving replaces every occurrence with a fresh nonce per response.
inline constexpr std::string_view kStyleNoncePlaceholder = "__ORVANTI_STYLE_NONCE__";
inline constexpr std::string_view kScriptNoncePlaceholder = "__ORVANTI_SCRIPT_NONCE__";

// One text of space-separated sources, or a list of sources.
using CspSources = std::variant<std::string, std::vector<std::string>>;
std::vector<std::string> csp_source_list(const CspSources& sources);

// Hash map seeded per building thread, so its iteration order may differ between runs; only the
// set of directives and the order of sources within each directive are fixed.
struct SeededStringHash {
  std::uint64_t k0 = 0;
  std::uint64_t k1 = 0;
  std::size_t operator()(const std::string& s) const noexcept;
};
using CspDirectiveMap = std::unordered_map<std::string, CspSources, SeededStringHash>;

// The random hash keys of the calling thread, drawn once per thread.
SeededStringHash thread_hash_keys();

// The eight directives in their insertion order, with the compiled-in origins of shell/config.
struct CspOrigins {
  std::string ipc_http;        // the runtime's IPC endpoint in its plain-HTTP form
  std::string service_http;    // the service origin (SERVER_URL), HTTP form
  std::string service_ws;      // the service origin, WebSocket form
  std::string dev_ws;          // the development server's WebSocket origin on port 8001
  std::string bot_challenge;   // the bot-challenge service, over HTTPS
  std::string script_cdn;      // the public script CDN, over HTTPS
};
std::vector<std::pair<std::string, CspSources>> csp_directives(const CspOrigins& origins);
CspDirectiveMap build_csp_map(const CspOrigins& origins);

// "name src src; name src" in the map's iteration order.
std::string render_csp(const CspDirectiveMap& map);

// A nonce: an unsigned 64-bit number from the system's CSPRNG, in decimal. None when the
// generator fails (the response must then not be served).
std::optional<std::string> fresh_nonce();

struct PolicyExtension {
  bool extend_script = true;  // false when the modification switch exempts "script-src"
  bool extend_style = true;
};

struct ExtendedPage {
  std::string policy;                       // the rendered header value
  std::vector<std::uint8_t> body;           // the page with nonces in place of placeholders
  std::vector<std::string> script_nonces;   // in order of occurrence
  std::vector<std::string> style_nonces;
};

// Copies `map`, replaces each placeholder occurrence in `page` by a fresh nonce, adds "'self'"
// (once), the nonces and the hashes to "script-src" / "style-src", and renders the policy.
// None only when the CSPRNG fails.
std::optional<ExtendedPage> extend_policy_for_page(const CspDirectiveMap& map, std::vector<std::uint8_t> page,
                                                   const std::vector<std::string>& script_hashes,
                                                   const std::vector<std::string>& style_hashes,
                                                   PolicyExtension which);

}  // namespace orvanti::context
