#pragma once
// Writes text as a C++ string literal for the generated tables: quotes and backslashes escaped,
// control bytes, non-ASCII bytes and "?" (no trigraphs) as octal escapes.
#include <cstdio>
#include <string>
#include <string_view>

namespace orvanti::gen {

inline std::string c_literal(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f || c == '?') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace orvanti::gen
