#pragma once
// Reading UTF-8 text that comes from a page, one code point at a time, and telling the characters
// that act on the text around them (control, bidirectional formatting, line breaking) from those
// that show. Header-only: the opener's address check and the notifications both read text so.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvanti::context {

struct CodePoint {
  char32_t value;
  std::size_t length;  // bytes it takes in the text
};

// The code point at the front of `text`, or none when the bytes there are not well-formed UTF-8
// (a stray continuation byte, a cut sequence, an overlong form, a surrogate, above U+10FFFF).
inline std::optional<CodePoint> next_code_point(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return CodePoint{lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t least = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, value = lead & 0x1f, least = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, value = lead & 0x0f, least = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte(i) & 0x3f);
  }
  if (value < least || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return std::nullopt;
  return CodePoint{value, length};
}

// Control characters (C0, DEL, C1, NEL among them), the bidirectional formatting characters
// (marks, embeddings, overrides, isolates) and the line and paragraph separators: each changes
// how the text around it reads (a right-to-left override turns "gpj.exe" into "exe.jpg").
constexpr bool acts_on_text(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x061c || c == 0x200e || c == 0x200f ||
         (c >= 0x2028 && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// The characters Unicode lists as Default_Ignorable_Code_Point (DerivedCoreProperties, Unicode
// 14 to 16): a renderer shows nothing for them, so "ex\u00ADample.com" reads as "example.com" to
// whoever looks at it. Soft hyphen, zero-width characters, joiners, bidirectional formatting,
// fillers, variation selectors, tags and the planes' reserved ranges among them.
struct CodePointRange {
  char32_t first;
  char32_t last;
};
inline constexpr CodePointRange kDefaultIgnorable[] = {
    {0x00ad, 0x00ad},   {0x034f, 0x034f},   {0x061c, 0x061c},   {0x115f, 0x1160},   {0x17b4, 0x17b5},
    {0x180b, 0x180f},   {0x200b, 0x200f},   {0x202a, 0x202e},   {0x2060, 0x206f},   {0x3164, 0x3164},
    {0xfe00, 0xfe0f},   {0xfeff, 0xfeff},   {0xffa0, 0xffa0},   {0xfff0, 0xfff8},   {0x1bca0, 0x1bca3},
    {0x1d173, 0x1d17a}, {0xe0000, 0xe0fff},
};
constexpr bool default_ignorable(char32_t c) {
  for (const auto& range : kDefaultIgnorable)
    if (c >= range.first && c <= range.last) return true;
  return false;
}

// Whether `text` is well-formed UTF-8 holding no character that acts on the text.
inline bool plain_text(std::string_view text) {
  while (!text.empty()) {
    auto cp = next_code_point(text);
    if (!cp || acts_on_text(cp->value)) return false;
    text.remove_prefix(cp->length);
  }
  return true;
}

inline void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  }
}

inline constexpr char32_t kReplacementCharacter = 0xfffd;

}  // namespace orvanti::context
