#pragma once
// A small absolute-URL parser for the compiled-in addresses (development server, service
// origin): it accepts scheme://host[:port][/path], anything else is an error. And the host check
// of web addresses that come from a page, read as a browser's address parser reads them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvanti::context {

struct Url {
  std::string scheme;  // lowercase
  std::string host;    // lowercase; IPv6 hosts keep their brackets
  std::optional<std::uint16_t> port;
  std::string path = "/";

  // scheme://host[:port], no path
  std::string origin() const;
  std::string to_string() const;
};

struct UrlError {
  std::string message;
};

std::variant<Url, UrlError> parse_url(std::string_view text);

// The service origin in the two forms the policy admits: its HTTP form (scheme kept) and its
// WebSocket form, ws for http and wss for https.
struct ServiceOrigins {
  std::string http;
  std::string websocket;
};
std::variant<ServiceOrigins, UrlError> service_origins(std::string_view server_url);

// Whether `host`, the host of a web address as written (still percent-encoded, without its port),
// names a host as a browser's address parser reads it (webUrl.hpp): an IPv6 address in brackets,
// an IPv4 address, or a domain whose international-name mapping holds no space, control character
// or character an address reserves ("%", "/", ":", "@" ...). "[]", " " and "%20" name none.
bool valid_web_host(std::string_view host);

// Whether `authority`, the part of a web address between "//" and its path, names a valid host
// (after any user information) and, when it has one, a port of at most 65535.
bool valid_web_authority(std::string_view authority);

}  // namespace orvanti::context
