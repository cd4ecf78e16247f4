#include "context/webUrl.hpp"

#include <idn2.h>

#include <array>
#include <vector>

#include "context/serving.hpp"
#include "context/unicodeText.hpp"

namespace orvanti::context {
namespace {

constexpr bool ascii_alpha(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
constexpr bool ascii_hex(char32_t c) { return ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr char32_t ascii_lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
constexpr unsigned hex_digit(char32_t c) {
  return ascii_digit(c) ? c - '0' : c >= 'a' ? c - 'a' + 10 : c - 'A' + 10;
}

std::optional<std::u32string> code_points(std::string_view text) {
  std::u32string out;
  while (!text.empty()) {
    auto cp = next_code_point(text);
    if (!cp) return std::nullopt;
    out.push_back(cp->value);
    text.remove_prefix(cp->length);
  }
  return out;
}

// Whether `text` holds a character Unicode marks default-ignorable, which a renderer hides, or
// U+FFFD; bytes that are no character are passed over.
bool holds_hidden_character(std::string_view text) {
  while (!text.empty()) {
    auto cp = next_code_point(text);
    if (cp && (default_ignorable(cp->value) || cp->value == kReplacementCharacter)) return true;
    text.remove_prefix(cp ? cp->length : 1);
  }
  return false;
}

std::string utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) append_utf8(out, c);
  return out;
}

// The percent-encode sets: which characters of each part of an address are written as "%XX".
enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo };

constexpr bool encoded_in(char32_t c, EncodeSet set) {
  if (c < 0x20 || c > 0x7e) return true;
  if (set == EncodeSet::C0Control) return false;
  if (set == EncodeSet::Fragment) return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
  const bool query = c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
  if (set == EncodeSet::Query) return query;
  if (set == EncodeSet::SpecialQuery) return query || c == '\'';
  const bool path = query || c == '?' || c == '^' || c == '`' || c == '{' || c == '}';
  if (set == EncodeSet::Path) return path;
  return path || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' || (c >= '[' && c <= ']') || c == '|';
}

void append_encoded(std::string& out, char32_t c, EncodeSet set) {
  if (!encoded_in(c, set)) {
    out.push_back(static_cast<char>(c));
    return;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string bytes;
  append_utf8(bytes, c);
  for (unsigned char b : bytes) {
    out.push_back('%');
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
}

std::string encoded(std::u32string_view text, EncodeSet set) {
  std::string out;
  for (char32_t c : text) append_encoded(out, c, set);
  return out;
}

std::optional<std::uint16_t> default_port_of(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

constexpr bool forbidden_host_code_point(char32_t c) {
  switch (c) {
    case 0x00: case 0x09: case 0x0a: case 0x0d: case ' ': case '#': case '/': case ':': case '<': case '>':
    case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

constexpr bool forbidden_domain_code_point(char32_t c) {
  return forbidden_host_code_point(c) || c < 0x20 || c == '%' || c == 0x7f;
}

std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const auto end = s.find('.', start);
    parts.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// One part of an IPv4 address: decimal, octal after a leading "0", hexadecimal after "0x".
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  unsigned base = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    base = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    base = 8;
    part.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (char c : part) {
    if (!ascii_hex(static_cast<unsigned char>(c))) return std::nullopt;
    const unsigned digit = hex_digit(static_cast<unsigned char>(c));
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
    if (value > 0xffffffffull) value = 0x100000000ull;  // too large either way; no overflow
  }
  return value;
}

// A domain whose last label is a number is an IPv4 address ("1.2.3.4", "0x7f.1", "2130706433").
bool ends_in_number(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return ipv4_number(last).has_value();
}

std::variant<std::string, UrlError> ipv4_address(std::string_view domain) {
  const UrlError invalid{"invalid IPv4 address"};
  auto parts = split_dots(domain);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return invalid;
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto n = ipv4_number(part);
    if (!n) return invalid;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return invalid;
  if (numbers.back() >= (std::uint64_t{1} << (8 * (5 - numbers.size())))) return invalid;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (shift != 24) out.push_back('.');
    out += std::to_string((address >> shift) & 0xff);
  }
  return out;
}

// An IPv6 address without its brackets, written out with its longest run of zero pieces as "::".
std::variant<std::string, UrlError> ipv6_address(std::u32string_view input) {
  const UrlError invalid{"invalid IPv6 address"};
  std::array<std::uint16_t, 8> address{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t i = 0;
  auto at = [&](std::size_t k) -> char32_t { return k < input.size() ? input[k] : 0; };
  const auto end = input.size();
  if (at(0) == ':') {
    if (at(1) != ':') return invalid;
    i = 2;
    compress = ++piece;
  }
  while (i < end) {
    if (piece == 8) return invalid;
    if (input[i] == ':') {
      if (compress) return invalid;
      ++i;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && i < end && ascii_hex(input[i])) {
      value = value * 16 + hex_digit(input[i]);
      ++i;
      ++length;
    }
    if (i < end && input[i] == '.') {
      if (length == 0) return invalid;
      i -= length;
      if (piece > 6) return invalid;
      int numbers_seen = 0;
      while (i < end) {
        std::optional<unsigned> part;
        if (numbers_seen > 0) {
          if (input[i] == '.' && numbers_seen < 4) ++i;
          else return invalid;
        }
        if (i >= end || !ascii_digit(input[i])) return invalid;
        while (i < end && ascii_digit(input[i])) {
          const unsigned digit = input[i] - '0';
          if (!part) part = digit;
          else if (*part == 0) return invalid;
          else part = *part * 10 + digit;
          if (*part > 255) return invalid;
          ++i;
        }
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *part);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return invalid;
      break;
    }
    if (i < end && input[i] == ':') {
      ++i;
      if (i == end) return invalid;
    } else if (i < end) {
      return invalid;
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress) {
    std::size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return invalid;
  }

  // The first longest run of two or more zero pieces is left out.
  std::optional<std::size_t> skip;
  std::size_t best = 1;
  for (std::size_t k = 0; k < 8;) {
    std::size_t run = 0;
    while (k + run < 8 && address[k + run] == 0) ++run;
    if (run > best) {
      best = run;
      skip = k;
    }
    k += run ? run : 1;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "[";
  for (std::size_t k = 0; k < 8; ++k) {
    if (skip && k == *skip) {
      out += k == 0 ? "::" : ":";
      k += best - 1;
      continue;
    }
    std::string digits;
    for (unsigned v = address[k]; v || digits.empty(); v >>= 4) digits.insert(digits.begin(), kHex[v & 15]);
    out += digits;
    if (k != 7) out.push_back(':');
  }
  out.push_back(']');
  return out;
}

// A domain in its ASCII form: lowercased when it is ASCII with no punycode label, else mapped
// and checked by UTS #46 (non-transitional, without the STD3 rules: a browser allows "_" in a
// host and refuses the other characters itself, below). libidn2 also holds the names to IDNA2008,
// so a few a browser takes (a symbol, a hyphen at the end of an international label) are refused.
std::variant<std::string, UrlError> domain_to_ascii(const std::string& domain) {
  bool ascii = true;
  for (unsigned char c : domain) ascii = ascii && c < 0x80;
  bool punycode = false;
  for (auto label : split_dots(domain))
    punycode = punycode || (label.size() >= 4 && (label[0] | 0x20) == 'x' && (label[1] | 0x20) == 'n' &&
                            label[2] == '-' && label[3] == '-');
  if (ascii && !punycode) {
    std::string out = domain;
    for (char& c : out) c = static_cast<char>(ascii_lower(static_cast<unsigned char>(c)));
    return out;
  }
  // libidn2 reads up to a NUL; a NUL is no character of a domain anyway.
  if (domain.find('\0') != std::string::npos) return UrlError{"invalid domain character"};
  char* mapped = nullptr;
  const int rc = idn2_lookup_u8(reinterpret_cast<const std::uint8_t*>(domain.c_str()),
                                reinterpret_cast<std::uint8_t**>(&mapped), IDN2_NONTRANSITIONAL);
  if (rc != IDN2_OK) {
    idn2_free(mapped);
    return UrlError{std::string("invalid international domain name: ") + idn2_strerror_name(rc)};
  }
  std::string out = mapped ? mapped : "";
  idn2_free(mapped);
  // A punycode label is a name in disguise: what it names is held to the rules of the text, so
  // "xn--11b2ezcs70k" (a joiner the name's script admits) is refused like the joiner written out.
  if (out.find("xn--") != std::string::npos) {
    char* names = nullptr;
    const int back = idn2_to_unicode_8z8z(out.c_str(), &names, 0);
    const std::string decoded = back == IDN2_OK && names ? names : "";
    idn2_free(names);
    if (back != IDN2_OK) return UrlError{std::string("invalid international domain name: ") + idn2_strerror_name(back)};
    if (holds_hidden_character(decoded)) return UrlError{"invisible character in host"};
  }
  return out;
}

// The parts of an address as the reader collects them, before they are written out.
struct Parts {
  WebUrl url;
  std::vector<std::string> path;  // segments; unused for an opaque path
  bool opaque = false;
};

bool single_dot(std::string_view s) { return s == "." || s == "%2e" || s == "%2E"; }
bool double_dot(std::string_view s) {
  if (s.size() < 2 || s.size() > 6) return false;
  std::string lower(s);
  for (char& c : lower) c = static_cast<char>(ascii_lower(static_cast<unsigned char>(c)));
  return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

// The path from `input[i]` on, up to a "?" or "#": segments, with "." and ".." taken out.
std::size_t read_path(const std::u32string& input, std::size_t i, Parts& parts) {
  const bool special = parts.url.special();
  std::string segment;
  for (;; ++i) {
    const bool end = i >= input.size() || input[i] == '?' || input[i] == '#';
    const bool slash = !end && (input[i] == '/' || (special && input[i] == '\\'));
    if (end || slash) {
      if (double_dot(segment)) {
        if (!parts.path.empty()) parts.path.pop_back();
        if (!slash) parts.path.emplace_back();
      } else if (single_dot(segment)) {
        if (!slash) parts.path.emplace_back();
      } else {
        parts.path.push_back(segment);
      }
      segment.clear();
      if (end) return i;
      continue;
    }
    append_encoded(segment, input[i], EncodeSet::Path);
  }
}

}  // namespace

bool special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
         scheme == "file";
}

bool WebUrl::special() const { return special_scheme(scheme); }

std::string WebUrl::href() const {
  std::string out = scheme + ":";
  if (host) {
    out += "//";
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty()) out += ":" + password;
      out += "@";
    }
    out += *host;
    if (port) out += ":" + std::to_string(*port);
  }
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

std::variant<std::string, UrlError> parse_web_host(std::string_view input, bool special) {
  auto points = code_points(input);
  if (!points) return UrlError{"invalid character in host"};
  if (!points->empty() && points->front() == '[') {
    if (points->back() != ']' || points->size() < 2) return UrlError{"invalid IPv6 address"};
    return ipv6_address(std::u32string_view(*points).substr(1, points->size() - 2));
  }
  if (!special) {
    for (char32_t c : *points)
      if (forbidden_host_code_point(c)) return UrlError{"invalid host character"};
    return encoded(*points, EncodeSet::C0Control);
  }
  const std::string domain = percent_decode(input);
  if (!code_points(domain)) return UrlError{"invalid character in host"};
  auto ascii = domain_to_ascii(domain);
  if (auto* error = std::get_if<UrlError>(&ascii)) return *error;
  const std::string& name = std::get<std::string>(ascii);
  if (name.empty()) return UrlError{"empty host"};
  for (unsigned char c : name)
    if (c >= 0x80 || forbidden_domain_code_point(c)) return UrlError{"invalid domain character"};
  if (ends_in_number(name)) return ipv4_address(name);
  return name;
}

std::variant<WebUrl, UrlError> parse_web_url(std::string_view text) {
  auto read = code_points(text);
  if (!read) return UrlError{"invalid character in URL"};
  // Leading and trailing controls and spaces go, and tabs and newlines anywhere.
  std::u32string input;
  {
    std::size_t first = 0, last = read->size();
    while (first < last && (*read)[first] <= 0x20) ++first;
    while (last > first && (*read)[last - 1] <= 0x20) --last;
    for (std::size_t k = first; k < last; ++k)
      if ((*read)[k] != '\t' && (*read)[k] != '\n' && (*read)[k] != '\r') input.push_back((*read)[k]);
  }

  Parts parts;
  WebUrl& url = parts.url;
  std::size_t i = 0;
  if (input.empty() || !ascii_alpha(input[0])) return UrlError{"relative URL without a base"};
  while (i < input.size() && (ascii_alpha(input[i]) || ascii_digit(input[i]) || input[i] == '+' || input[i] == '-' ||
                              input[i] == '.'))
    url.scheme.push_back(static_cast<char>(ascii_lower(input[i++])));
  if (i == input.size() || input[i] != ':') return UrlError{"relative URL without a base"};
  ++i;
  if (url.scheme == "file") return UrlError{"file addresses are not read here"};
  const bool special = url.special();
  auto at = [&](std::size_t k) -> char32_t { return k < input.size() ? input[k] : 0; };

  bool authority = false;
  if (special) {
    while (at(i) == '/' || at(i) == '\\') ++i;
    authority = true;
  } else if (at(i) == '/' && at(i + 1) == '/') {
    i += 2;
    authority = true;
  }

  if (authority) {
    std::size_t end = i;
    while (end < input.size() && input[end] != '/' && input[end] != '?' && input[end] != '#' &&
           !(special && input[end] == '\\'))
      ++end;
    std::u32string_view all = std::u32string_view(input).substr(i, end - i);
    const auto at_sign = all.rfind(U'@');
    std::u32string_view host_port = all;
    if (at_sign != std::u32string_view::npos) {
      const std::u32string_view userinfo = all.substr(0, at_sign);
      const auto colon = userinfo.find(U':');
      url.username = encoded(userinfo.substr(0, colon), EncodeSet::Userinfo);
      if (colon != std::u32string_view::npos) url.password = encoded(userinfo.substr(colon + 1), EncodeSet::Userinfo);
      host_port = all.substr(at_sign + 1);
      if (host_port.empty()) return UrlError{"missing host"};
    }
    bool brackets = false;
    std::size_t colon = std::u32string_view::npos;
    for (std::size_t k = 0; k < host_port.size() && colon == std::u32string_view::npos; ++k) {
      if (host_port[k] == '[') brackets = true;
      else if (host_port[k] == ']') brackets = false;
      else if (host_port[k] == ':' && !brackets) colon = k;
    }
    const std::u32string_view host = host_port.substr(0, colon);
    if (host.empty() && (special || colon != std::u32string_view::npos)) return UrlError{"missing host"};
    if (colon != std::u32string_view::npos) {
      const std::u32string_view digits = host_port.substr(colon + 1);
      if (!digits.empty()) {
        std::uint32_t value = 0;
        for (char32_t c : digits) {
          if (!ascii_digit(c)) return UrlError{"invalid port number"};
          value = value * 10 + (c - '0');
          if (value > 65535) return UrlError{"invalid port number"};
        }
        if (default_port_of(url.scheme) != value) url.port = static_cast<std::uint16_t>(value);
      }
    }
    auto parsed = parse_web_host(utf8(host), special);
    if (auto* error = std::get_if<UrlError>(&parsed)) return *error;
    url.host = std::get<std::string>(parsed);
    i = end;
  }

  if (special) {
    if (at(i) == '/' || at(i) == '\\') ++i;
    i = read_path(input, i, parts);
  } else if (authority || at(i) == '/') {
    if (at(i) == '/') i = read_path(input, i + 1, parts);
  } else {
    parts.opaque = true;
    for (; i < input.size() && input[i] != '?' && input[i] != '#'; ++i) {
      // A space just before the query or fragment stays visible when the address is written out.
      if (input[i] == ' ' && (at(i + 1) == '?' || at(i + 1) == '#')) url.path += "%20";
      else append_encoded(url.path, input[i], EncodeSet::C0Control);
    }
  }
  if (!parts.opaque) {
    if (!url.host && parts.path.size() > 1 && parts.path.front().empty()) url.path = "/.";
    for (const auto& segment : parts.path) url.path += "/" + segment;
  }

  if (at(i) == '?') {
    std::string query;
    for (++i; i < input.size() && input[i] != '#'; ++i)
      append_encoded(query, input[i], special ? EncodeSet::SpecialQuery : EncodeSet::Query);
    url.query = std::move(query);
  }
  if (at(i) == '#') {
    url.fragment = encoded(std::u32string_view(input).substr(i + 1), EncodeSet::Fragment);
  }
  return url;
}

std::optional<std::string> web_origin(std::string_view text) {
  auto parsed = parse_web_url(text);
  const WebUrl* url = std::get_if<WebUrl>(&parsed);
  if (!url || !url->host || !url->username.empty() || !url->password.empty()) return std::nullopt;
  std::string origin = url->scheme + "://" + *url->host;
  if (url->port) origin += ":" + std::to_string(*url->port);
  return origin;
}

std::variant<std::string, UrlError> url_for_handler(std::string_view text) {
  if (!plain_text(text)) return UrlError{"control or formatting character in URL"};
  if (text.find('\\') != std::string_view::npos) return UrlError{"backslash in URL"};
  // Invisible characters as written and as the handler may decode them; bytes that are not a
  // character once decoded are left to the parts that carry them.
  if (holds_hidden_character(text) || holds_hidden_character(percent_decode(text)))
    return UrlError{"invisible character in URL"};
  auto parsed = parse_web_url(text);
  if (auto* error = std::get_if<UrlError>(&parsed)) return *error;
  const WebUrl& url = std::get<WebUrl>(parsed);
  if (url.special()) {
    // A browser skips any run of slashes before the host ("http:///etc" is host "etc"); read so
    // strictly, the text names no host where it seems to.
    std::string_view trimmed = text;
    while (!trimmed.empty() && static_cast<unsigned char>(trimmed.front()) <= 0x20) trimmed.remove_prefix(1);
    const std::string_view rest = trimmed.substr(trimmed.find(':') + 1);
    if (!rest.starts_with("//") || rest.substr(2).starts_with('/')) return UrlError{"missing host"};
  }
  if (url.port == 0) return UrlError{"port 0"};
  return url.href();
}

}  // namespace orvanti::context
