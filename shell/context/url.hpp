#pragma once
// A small absolute-URL parser for the compiled-in addresses (development server, service
// origin): it accepts scheme://host[:port][/path], anything else is an error. An address a page
// controls is read by the browser's rules instead (webUrl.hpp).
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

}  // namespace orvanti::context
