#include "context/unicodeText.hpp"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

namespace orvanti::context {
namespace {

TEST(UnicodeText, ReadsWellFormedUtf8Only) {
  struct Case {
    std::string text;
    std::optional<char32_t> first;
  };
  const Case cases[] = {
      {"a", U'a'}, {"\xc3\xa9", U'\u00e9'}, {"\xe4\xb8\xad", U'\u4e2d'}, {"\xf0\x9f\x98\x80", U'\U0001f600'},
      {std::string("\0", 1), U'\0'},
      {"", std::nullopt}, {"\x80", std::nullopt}, {"\xc0\x80", std::nullopt}, {"\xc3", std::nullopt},
      {"\xe0\x80\xaf", std::nullopt}, {"\xed\xa0\x80", std::nullopt}, {"\xf4\x90\x80\x80", std::nullopt},
      {"\xe4\xb8", std::nullopt}, {"\xe4\x28\xad", std::nullopt}, {"\xff", std::nullopt},
  };
  for (const auto& c : cases) {
    auto cp = next_code_point(c.text);
    ASSERT_EQ(cp.has_value(), c.first.has_value()) << c.text;
    if (cp) {
      EXPECT_EQ(cp->value, *c.first) << c.text;
      EXPECT_EQ(cp->length, c.text.size()) << c.text;
    }
  }
  std::string out;
  for (char32_t c : {U'a', U'\u00e9', U'\u4e2d', U'\U0001f600'}) append_utf8(out, c);
  EXPECT_EQ(out, "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80");
}

TEST(UnicodeText, PlainTextHoldsNothingThatActsOnTheText) {
  for (const char* plain : {"", "https://example.com/a?b#c", "买入信号 600519", "\xe2\x80\x8b"})
    EXPECT_TRUE(plain_text(plain)) << plain;
  for (const char* acting : {"a\tb", "a\nb", "\x7f", "a\xc2\x85" "b", "a\xc2\x9f", "\xd8\x9c", "\xe2\x80\x8e",
                             "\xe2\x80\x8f", "\xe2\x80\xa8", "\xe2\x80\xa9", "\xe2\x80\xaa", "\xe2\x80\xab",
                             "\xe2\x80\xac", "\xe2\x80\xad", "\xe2\x80\xae",
                             "\xe2\x81\xa6", "\xe2\x81\xa9", "\xff"})
    EXPECT_FALSE(plain_text(acting)) << acting;
  EXPECT_FALSE(plain_text(std::string("a\0b", 3)));
}

// Every range of the table at both ends and inside, and the characters just outside it.
TEST(UnicodeText, DefaultIgnorableRanges) {
  auto hex = [](char32_t c) { return static_cast<unsigned long>(c); };
  for (const auto& range : kDefaultIgnorable) {
    ASSERT_LE(range.first, range.last);
    const char32_t inside = range.first + (range.last - range.first) / 2;
    for (char32_t c : {range.first, inside, range.last}) EXPECT_TRUE(default_ignorable(c)) << std::hex << hex(c);
    EXPECT_FALSE(default_ignorable(range.first - 1)) << std::hex << hex(range.first - 1);
    EXPECT_FALSE(default_ignorable(range.last + 1)) << std::hex << hex(range.last + 1);
  }
  // The ranges are in order and apart, so "just outside" above is outside every range.
  for (std::size_t i = 1; i < std::size(kDefaultIgnorable); ++i)
    EXPECT_GT(kDefaultIgnorable[i].first, kDefaultIgnorable[i - 1].last + 1) << i;
  for (char32_t c : {U'\u200b', U'\u200c', U'\u200d', U'\ufeff', U'\u00ad', U'\u2060', U'\u202b', U'\u202c', U'\u202d',
                     U'\ufe0f', U'\U000e0041'})
    EXPECT_TRUE(default_ignorable(c)) << std::hex << hex(c);
  // Visible text, spaces and the replacement character are not ignorable.
  for (char32_t c : {U'a', U' ', U'\u00a0', U'\u3000', U'\u4e2d', U'\ufffd', U'\U0001f600', U'\u2028', U'\u200a'})
    EXPECT_FALSE(default_ignorable(c)) << std::hex << hex(c);
}

// The table against Unicode's own data, as ICU carries it, for every code point: a range left out
// or cut short anywhere (U+202B to U+202D inside their range among them) shows here.
TEST(UnicodeText, DefaultIgnorableAsUnicodeListsThem) {
  std::size_t differ = 0;
  for (char32_t c = 0; c <= 0x10ffff; ++c) {
    const bool listed = u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
    if (default_ignorable(c) != listed && ++differ <= 20)
      ADD_FAILURE() << std::hex << static_cast<unsigned long>(c) << (listed ? " is" : " is not")
                    << " Default_Ignorable_Code_Point (Unicode " << U_UNICODE_VERSION << ")";
  }
  EXPECT_EQ(differ, 0u);
}

}  // namespace
}  // namespace orvanti::context
