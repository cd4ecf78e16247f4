// Addresses of any bytes: the reader answers an address or an error, never crashes, and what it
// writes out is ASCII (spaces only in an opaque path) that reads back as itself; the handler's
// reading hands on only what it would read again unchanged, with no character left, as written
// or percent-encoded, or in the name a punycode host stands for, that a renderer hides.
#include <idn2.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "context/serving.hpp"
#include "context/unicodeText.hpp"
#include "context/webUrl.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvanti::context;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  auto parsed = parse_web_url(in);
  if (auto* url = std::get_if<WebUrl>(&parsed)) {
    const std::string href = url->href();
    for (unsigned char c : href)
      if (c < 0x20 || c >= 0x7f) std::abort();
    auto again = parse_web_url(href);
    if (!std::holds_alternative<WebUrl>(again) || std::get<WebUrl>(again).href() != href) std::abort();
  }
  auto handed = url_for_handler(in);
  if (auto* text = std::get_if<std::string>(&handed)) {
    auto again = url_for_handler(*text);
    if (!std::holds_alternative<std::string>(again) || std::get<std::string>(again) != *text) std::abort();
    std::string decoded = percent_decode(*text);
    auto read = parse_web_url(*text);
    if (auto* url = std::get_if<WebUrl>(&read); url && url->special() && url->host) {
      char* names = nullptr;
      if (idn2_to_unicode_8z8z(url->host->c_str(), &names, 0) == IDN2_OK && names) decoded += names;
      idn2_free(names);
    }
    for (std::string_view rest = decoded; !rest.empty();) {
      auto cp = next_code_point(rest);
      if (cp && (default_ignorable(cp->value) || cp->value == kReplacementCharacter)) std::abort();
      rest.remove_prefix(cp ? cp->length : 1);
    }
  }
  (void)parse_web_host(in, true);
  (void)parse_web_host(in, false);
  return 0;
}
