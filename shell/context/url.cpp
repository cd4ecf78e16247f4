#include "context/url.hpp"

#include <cctype>
#include <charconv>
#include <optional>
#include <vector>

#include "context/unicodeText.hpp"

namespace orvanti::context {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool default_port(std::string_view scheme, std::uint16_t port) {
  return ((scheme == "http" || scheme == "ws") && port == 80) ||
         ((scheme == "https" || scheme == "wss") && port == 443);
}

bool all_of(std::string_view s, int (*test)(int)) {
  for (unsigned char c : s)
    if (!test(c)) return false;
  return true;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" becomes its byte; a "%" without two hex digits stays as it is.
std::string percent_decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

std::vector<std::string_view> split(std::string_view s, char at) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const auto end = s.find(at, start);
    parts.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// One part of an IPv4 address as an address parser reads it: decimal, octal after a leading
// "0", hexadecimal after "0x".
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int base = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    base = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    base = 8;
    part.remove_prefix(1);
  }
  if (part.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : part) {
    const int digit = hex_value(c);
    if (digit < 0 || digit >= base) return std::nullopt;
    value = value * base + digit;
    if (value > 0xffffffffull) return std::nullopt;
  }
  return value;
}

// A host whose last label is a number is read as an IPv4 address ("1.2.3.4", "0x7f.1",
// "2130706433"), and names no host when it is not a valid one.
bool ends_in_number(std::string_view host) {
  auto parts = split(host, '.');
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  std::string_view last = parts.back();
  if (!last.empty() && all_of(last, std::isdigit)) return true;
  return last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X') &&
         all_of(last.substr(2), std::isxdigit);
}

bool valid_ipv4(std::string_view host) {
  auto parts = split(host, '.');
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    auto n = ipv4_number(parts[i]);
    if (!n) return false;
    const std::uint64_t most = i + 1 < parts.size() ? 255 : (std::uint64_t{1} << (8 * (5 - parts.size()))) - 1;
    if (*n > most) return false;
  }
  return true;
}

// The dotted address at the end of an IPv6 address: four decimal numbers up to 255, no leading zero.
bool valid_embedded_ipv4(std::string_view s) {
  auto parts = split(s, '.');
  if (parts.size() != 4) return false;
  for (auto part : parts) {
    if (part.empty() || part.size() > 3 || !all_of(part, std::isdigit) || (part.size() > 1 && part[0] == '0'))
      return false;
    int value = 0;
    std::from_chars(part.data(), part.data() + part.size(), value);
    if (value > 255) return false;
  }
  return true;
}

// An IPv6 address without its brackets: up to eight pieces of one to four hex digits, one "::"
// standing for the pieces left out, and the last two pieces perhaps written as an IPv4 address.
bool valid_ipv6(std::string_view s) {
  int pieces = 0;
  bool compressed = false;
  std::size_t i = 0;
  if (s.starts_with("::")) {
    compressed = true;
    i = 2;
  } else if (s.starts_with(':')) {
    return false;
  }
  while (i < s.size()) {
    if (pieces == 8) return false;
    if (s[i] == ':') {
      if (compressed) return false;
      compressed = true;
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < s.size() && i - start < 4 && std::isxdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i < s.size() && s[i] == '.') {
      if (pieces > 6 || !valid_embedded_ipv4(s.substr(start))) return false;
      pieces += 2;
      break;
    }
    if (i == start) return false;
    ++pieces;
    if (i < s.size()) {
      if (s[i] != ':') return false;
      if (++i == s.size()) return false;
    }
  }
  return compressed ? pieces <= 8 : pieces == 8;
}

// What a domain may not hold, besides controls: the characters that delimit the parts of an
// address, and "%" (left after decoding).
constexpr std::string_view kForbiddenDomainCharacters = " #%/:<>?@[\\]^|";

// Spaces other than U+0020, which the mapping of international domain names turns into one.
constexpr bool unicode_space(char32_t c) {
  return c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x202f || c == 0x205f || c == 0x3000;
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
  const auto path_at = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, path_at);
  std::string_view path = path_at == std::string_view::npos ? std::string_view{} : rest.substr(path_at);
  if (authority.find('@') != std::string_view::npos) return UrlError{"credentials are not accepted"};

  Url url;
  url.scheme = lower(scheme);
  std::string_view host = authority;
  std::string_view port;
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
    if (ec != std::errc{} || p != port.data() + port.size() || value > 65535) return UrlError{"invalid port number"};
    if (!default_port(url.scheme, static_cast<std::uint16_t>(value))) url.port = static_cast<std::uint16_t>(value);
  } else if (authority.ends_with(":")) {
    // "host:" names no port; a parser treats it as the default.
  }
  url.path = path.empty() || path.front() != '/' ? "/" + std::string(path) : std::string(path);
  return url;
}

bool valid_web_host(std::string_view host) {
  if (host.starts_with('[')) return host.size() > 2 && host.ends_with(']') && valid_ipv6(host.substr(1, host.size() - 2));
  const std::string domain = percent_decode(host);
  if (domain.empty()) return false;
  for (std::string_view rest = domain; !rest.empty();) {
    auto cp = next_code_point(rest);
    if (!cp || acts_on_text(cp->value) || unicode_space(cp->value)) return false;
    if (cp->value < 0x80 && kForbiddenDomainCharacters.find(static_cast<char>(cp->value)) != std::string_view::npos)
      return false;
    rest.remove_prefix(cp->length);
  }
  return !ends_in_number(domain) || valid_ipv4(domain);
}

bool valid_web_authority(std::string_view authority) {
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) return false;
    port = after.empty() ? after : after.substr(1);
  } else if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (!all_of(port, std::isdigit)) return false;
  // Leading zeros name the same port ("http://a:0080" is port 80).
  const auto digits = port.find_first_not_of('0');
  if (digits != std::string_view::npos && port.size() - digits > 5) return false;
  unsigned value = 0;
  if (digits != std::string_view::npos) std::from_chars(port.data() + digits, port.data() + port.size(), value);
  return value <= 65535 && valid_web_host(host);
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
