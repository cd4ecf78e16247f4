#include "context/url.hpp"

#include <gtest/gtest.h>

namespace orvanti::context {
namespace {

TEST(WebHost, ReadAsAnAddressParserReadsIt) {
  struct Case {
    const char* host;
    bool valid;
  };
  const Case cases[] = {
      {"example.com", true}, {"EXAMPLE.com.", true}, {"a_b-c.example", true}, {"例子.中国", true},
      {"%65xample.com", true}, {"xn--fsqu00a.xn--fiqs8s", true}, {"localhost", true},
      // IPv4, in the forms a parser accepts
      {"127.0.0.1", true}, {"0x7f.1", true}, {"2130706433", true}, {"0177.0.0.1", true}, {"1.2.3.4.", true},
      {"1.2.3.256", false}, {"1.2.3.4.5", false}, {"4294967296", false}, {"1.2.0x", true}, {"09.1.1.1", false},
      {"1.2..3", false},
      // IPv6
      {"[::1]", true}, {"[::]", true}, {"[1:2:3:4:5:6:7:8]", true}, {"[::ffff:1.2.3.4]", true}, {"[1::]", true},
      {"[fe80::1:2]", true}, {"[]", false}, {"[:]", false}, {"[:::]", false}, {"[1:2:3:4:5:6:7:8:9]", false},
      {"[1::2::3]", false}, {"[12345::]", false}, {"[::1%25eth0]", false}, {"[::ffff:1.2.3.04]", false},
      {"[g::]", false}, {"[1:]", false}, {"[::1", false}, {"[::1]x", false},
      // empty, spaces, reserved and control characters, also percent-encoded
      {"", false}, {" ", false}, {"%20", false}, {"%", false}, {"%25", false}, {"exa mple.com", false},
      {"a%2fb", false}, {"a<b", false}, {"a^b", false}, {"a|b", false}, {"a\\b", false}, {"%00", false},
      {"a%e2%80%aeb", false}, {"%ff", false}, {"a\xc2\xa0" "b", false}, {"a\xe3\x80\x80" "b", false},
      {"a\xe2\x80\x8e" "b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(valid_web_host(c.host), c.valid) << c.host;
}

TEST(WebHost, AuthorityWithUserAndPort) {
  struct Case {
    const char* authority;
    bool valid;
  };
  const Case cases[] = {
      {"example.com", true}, {"example.com:8080", true}, {"example.com:", true}, {"example.com:0080", true},
      {"user:pass@example.com", true}, {"a@b@example.com", true}, {"[::1]:443", true}, {"[::1]", true},
      {"example.com:65536", false}, {"example.com:8o", false}, {"example.com:-1", false}, {"a:b:c", false},
      {"user@", false}, {":443", false}, {"", false}, {"[::1]443", false}, {"[::1]:x", false},
      {"example.com:000000000080", true}, {"example.com:100000", false},
  };
  for (const auto& c : cases) EXPECT_EQ(valid_web_authority(c.authority), c.valid) << c.authority;
}

}  // namespace
}  // namespace orvanti::context
