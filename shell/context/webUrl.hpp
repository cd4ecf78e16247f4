#pragma once
// Absolute web addresses read as a browser reads them (the WHATWG URL rules, without a base): the
// scheme, credentials, host, port, path, query and fragment, each in the form the browser writes
// out again. A domain goes through the international-name mapping of UTS #46 (libidn2), so
// "ｅｘａｍｐｌｅ.com" and "example.com\u3002evil" are read as the hosts "example.com" and
// "example.com.evil". And the stricter reading of an address before it goes to the system's
// handler, which never sees the raw text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "context/url.hpp"

namespace orvanti::context {

struct WebUrl {
  std::string scheme;  // lowercase, without ":"
  std::string username;
  std::string password;
  std::optional<std::string> host;    // as written out: ASCII domain, dotted IPv4, "[...]" IPv6 or an opaque host
  std::optional<std::uint16_t> port;  // none for no port and for the scheme's default port
  std::string path;                   // as written out: "/a/b", or the opaque path of "mailto:a@b.c"
  std::optional<std::string> query;     // without "?"
  std::optional<std::string> fragment;  // without "#"

  bool special() const;
  // The address as a browser writes it out (its href).
  std::string href() const;
};

// The schemes whose addresses always have a host and a path of segments.
bool special_scheme(std::string_view scheme);

// Reads `text`, valid UTF-8, as a browser's URL parser reads an absolute address. File addresses
// are not read here.
std::variant<WebUrl, UrlError> parse_web_url(std::string_view text);

// The host of an address as a browser reads it (still percent-encoded, as it stands in the
// address): `special` for the hosts of http, https, ws, wss and ftp, which are domains or IP
// addresses; an opaque host otherwise. Its written-out form, or the error.
std::variant<std::string, UrlError> parse_web_host(std::string_view input, bool special);

// The origin the address `text` names, read as above and written scheme://host[:port], for the
// checks that compare a page-controlled address with an origin: for any address with a host,
// whatever its scheme (the application's own pages are of app://localhost). None when `text` is
// no address, has no host, or carries credentials, which neither a Referer nor a frame source
// the policy admits ever holds.
std::optional<std::string> web_origin(std::string_view text);

// What the system's handler is given for `text`: the address as read and written out again. On
// top of the browser's rules it refuses what would read one way here and another way to a
// handler or to the user: a control or bidirectional formatting character, a character Unicode
// marks default-ignorable or U+FFFD anywhere (also percent-encoded, and in the name a host's
// punycode labels stand for), a backslash (a browser reads it as "/" in a web address, many
// handlers do not), a web address without exactly "//" before its host, and port 0.
std::variant<std::string, UrlError> url_for_handler(std::string_view text);

}  // namespace orvanti::context
