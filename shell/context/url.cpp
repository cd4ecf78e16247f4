/*
 * Splits absolute URL text into scheme, host, port and path, and derives HTTP and WebSocket
 * origins from a service address. Parsing stops at the first failed check and returns its error,
 * so a Url comes back only when every check has passed. Scheme and host are lowercased and default
 * ports dropped, which gives equivalent spellings the same origin.
 */
#include "context/url.hpp"

#include <cctype>
#include <charconv>

namespace orvanti::context {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The comparison is case-sensitive, so the scheme must already be lowercase.
bool default_port(std::string_view scheme, std::uint16_t port) {
  return ((scheme == "http" || scheme == "ws") && port == 80) ||
         ((scheme == "https" || scheme == "wss") && port == 443);
}

}  // namespace

std::string Url::origin() const {
  std::string out = scheme + "://" + host;
  if (port) out += ":" + std::to_string(*port);
  return out;
}

std::string Url::to_string() const { return origin() + path; }

std::variant<Url, UrlError> parse_url(std::string_view text) {
  for (unsigned char c : text)
    if (c <= 0x20 || c >= 0x7f) return UrlError{"invalid character in URL"};
  const auto sep = text.find("://");
  if (sep == std::string_view::npos || sep == 0) return UrlError{"relative URL without a base"};
  const std::string_view scheme = text.substr(0, sep);
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return UrlError{"invalid scheme"};
  for (unsigned char c : scheme)
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return UrlError{"invalid scheme"};

  std::string_view rest = text.substr(sep + 3);
  // A query or fragment can follow the host directly, so any of the three characters ends the
  // authority. An @ after that point is accepted.
  const auto path_at = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, path_at);
  std::string_view path = path_at == std::string_view::npos ? std::string_view{} : rest.substr(path_at);
  if (authority.find('@') != std::string_view::npos) return UrlError{"credentials are not accepted"};

  Url url;
  url.scheme = lower(scheme);
  std::string_view host = authority;
  std::string_view port;
  // Brackets are handled first because an IPv6 address has colons of its own: "[::1]:8080" gives
  // host "[::1]" and port "8080".
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return UrlError{"invalid IPv6 address"};
    host = authority.substr(0, close + 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return UrlError{"invalid port number"};
      port = after.substr(1);
    }
  } else if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return UrlError{"empty host"};
  for (unsigned char c : host)
    if (!(std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '[' || c == ']' || c == ':'))
      return UrlError{"invalid domain character"};
  url.host = lower(host);
  if (!port.empty()) {
    unsigned value = 0;
    auto [p, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first non-digit without an error, so the end pointer must be checked
    // to refuse "80a". The range check refuses 65536 before the narrowing cast.
    if (ec != std::errc{} || p != port.data() + port.size() || value > 65535) return UrlError{"invalid port number"};
    if (!default_port(url.scheme, static_cast<std::uint16_t>(value))) url.port = static_cast<std::uint16_t>(value);
  } else if (authority.ends_with(":")) {
    // "host:" names no port; a parser treats it as the default.
  }
  // The path always starts with a slash: nothing becomes "/", and "?a=1" becomes "/?a=1".
  url.path = path.empty() || path.front() != '/' ? "/" + std::string(path) : std::string(path);
  return url;
}

std::variant<ServiceOrigins, UrlError> service_origins(std::string_view server_url) {
  auto parsed = parse_url(server_url);
  if (auto* err = std::get_if<UrlError>(&parsed)) return *err;
  Url url = std::get<Url>(parsed);
  if (url.scheme != "http" && url.scheme != "https") return UrlError{"the service origin must be http or https"};
  ServiceOrigins out;
  out.http = url.origin();
  url.scheme = url.scheme == "https" ? "wss" : "ws";
  out.websocket = url.origin();
  return out;
}

}  // namespace orvanti::context
