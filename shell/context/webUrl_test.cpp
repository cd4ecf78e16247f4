#include "context/webUrl.hpp"

#include <gtest/gtest.h>

namespace orvanti::context {
namespace {

std::string href_or_error(std::string_view text) {
  auto parsed = parse_web_url(text);
  if (auto* error = std::get_if<UrlError>(&parsed)) return "error: " + error->message;
  return std::get<WebUrl>(parsed).href();
}

// Each address written out as a browser writes it, or refused where a browser refuses it.
TEST(WebUrl, ReadAndWrittenOutAsABrowserDoes) {
  struct Case {
    const char* text;
    const char* href;  // nullptr: refused
  };
  const Case cases[] = {
      {"HTTP://Example.COM", "http://example.com/"},
      // slashes and backslashes before the host, and backslashes in the path, as a browser takes them
      {"http:example.com/a", "http://example.com/a"},
      {"http:\\\\example.com\\a\\b", "http://example.com/a/b"},
      {"http:///example.com", "http://example.com/"},
      // tabs and newlines anywhere, and controls and spaces at the ends, are dropped
      {" \thttps://exa\tmple.com/a\nb\r ", "https://example.com/ab"},
      // IPv6 in its shortest form, the first longest run of zeros left out
      {"http://[1:0:0:0:0:0:0:1]:8080/", "http://[1::1]:8080/"},
      {"http://[::ffff:192.168.0.1]/", "http://[::ffff:c0a8:1]/"},
      {"http://[1:0:0:2:0:0:0:3]/", "http://[1:0:0:2::3]/"},
      {"http://[1:0:0:2:0:0:3:4]/", "http://[1::2:0:0:3:4]/"},
      {"http://[0:1:0:1:0:1:0:1]/", "http://[0:1:0:1:0:1:0:1]/"},
      {"http://[0:0:0:0:0:0:0:0]/", "http://[::]/"},
      {"http://[ABCD::]/", "http://[abcd::]/"},
      {"http://[::1.2.3.4]/", "http://[::102:304]/"},
      {"http://[1::2::3]/", nullptr},
      {"http://[::1.2.3.04]/", nullptr},
      {"http://[::1%25eth0]/", nullptr},
      // IPv4 in every form a browser takes, written out dotted
      {"http://2130706433/", "http://127.0.0.1/"},
      {"http://0177.0.0.1/", "http://127.0.0.1/"},
      {"http://0x7F.1/", "http://127.0.0.1/"},
      {"http://1.2.3/", "http://1.2.0.3/"},
      {"http://1.2.3.4./", "http://1.2.3.4/"},
      {"http://0x/", "http://0.0.0.0/"},
      {"http://1.2.3.256/", nullptr},
      {"http://4294967296/", nullptr},
      {"http://09.1.1.1/", nullptr},
      {"http://1.2..3/", nullptr},
      {"http://xn--fsq.1/", nullptr},
      // domains
      {"http://a..b/", "http://a..b/"},
      {"http://a_b.example/", "http://a_b.example/"},
      {"http://例.com:8080/é", "http://xn--fsq.com:8080/%C3%A9"},
      {"http://faß.de/", "http://xn--fa-hia.de/"},
      {"http://%zz.com/", nullptr},
      {"http://a%00b/", nullptr},
      {"http://例%00.com/", nullptr},
      {"http://例 .com/", nullptr},
      {"http://☃.com/", nullptr},  // a symbol UTS #46 maps but IDNA2008 refuses
      // ports: the scheme's default is left out, leading zeros are read
      {"ftp://example.com:21/", "ftp://example.com/"},
      {"wss://example.com:443/", "wss://example.com/"},
      {"ws://example.com:0443/", "ws://example.com:443/"},
      {"http://example.com:65535/", "http://example.com:65535/"},
      {"http://example.com:65536/", nullptr},
      {"http://example.com:1x/", nullptr},
      // no host
      {"http://user@/", nullptr},
      {"http://:80/", nullptr},
      {"http://", nullptr},
      // queries and fragments keep "#" and "?" where they may stand
      {"http://example.com/a?b?c#d#e", "http://example.com/a?b?c#d#e"},
      {"http://example.com?x", "http://example.com/?x"},
      {"http://example.com/%zz%41", "http://example.com/%zz%41"},
      // other schemes: an opaque path, or a path and an opaque host
      {"mailto:a b ?x", "mailto:a b%20?x"},
      {"mailto:A@EXAMPLE.COM", "mailto:A@EXAMPLE.COM"},
      {"tel:/a/../b", "tel:/b"},
      {"tel://host:5/p?q#f", "tel://host:5/p?q#f"},
      {"tel://ex%41mple/", "tel://ex%41mple/"},
      {"tel://", "tel://"},
      {"tel://ho st/", nullptr},
      {"tel://:5/", nullptr},
      {"tel:x//..//y", "tel:x//..//y"},
      {"web+demo:/.//p", "web+demo:/.//p"},
      // not absolute addresses, or not read here
      {"example.com", nullptr},
      {"1http://x", nullptr},
      {"://x", nullptr},
      {"", nullptr},
      {"file:///etc/passwd", nullptr},
      {"http://example.com/\xff", nullptr},
  };
  for (const auto& c : cases) {
    const std::string got = href_or_error(c.text);
    if (c.href) EXPECT_EQ(got, c.href) << c.text;
    else EXPECT_TRUE(got.starts_with("error: ")) << c.text << " -> " << got;
  }
}

// What is written out reads back as itself: a handler that parses it again finds the same address.
TEST(WebUrl, WrittenOutFormReadsBackAsItself) {
  for (const char* text : {"https://例子.中国/路径 a?q=值 '#frag ment", "http://[::ffff:1.2.3.4]:08080/a/./b/../c",
                           "mailto:张三@例子.中国?subject=a b", "http://0x7f.1/%2e/x", "https://u:p@ex.com/?a=%zz",
                           "tel:+86 10", "https://example.com\u3002evil/"}) {
    const std::string once = href_or_error(text);
    ASSERT_FALSE(once.starts_with("error: ")) << text << " -> " << once;
    EXPECT_EQ(href_or_error(once), once) << text;
    for (unsigned char c : once) EXPECT_TRUE((c > 0x20 && c < 0x7f) || c == ' ') << text << " -> " << once;
  }
}

TEST(WebUrl, PartsOfTheAddress) {
  auto parsed = parse_web_url("https://user:pass@EXAMPLE.com:8443/a/b?q=1#top");
  ASSERT_TRUE(std::holds_alternative<WebUrl>(parsed));
  const WebUrl& url = std::get<WebUrl>(parsed);
  EXPECT_EQ(url.scheme, "https");
  EXPECT_EQ(url.username, "user");
  EXPECT_EQ(url.password, "pass");
  EXPECT_EQ(url.host, "example.com");
  EXPECT_EQ(url.port, 8443);
  EXPECT_EQ(url.path, "/a/b");
  EXPECT_EQ(url.query, "q=1");
  EXPECT_EQ(url.fragment, "top");
  EXPECT_TRUE(url.special());

  auto mail = parse_web_url("mailto:a@example.com");
  ASSERT_TRUE(std::holds_alternative<WebUrl>(mail));
  EXPECT_EQ(std::get<WebUrl>(mail).host, std::nullopt);
  EXPECT_EQ(std::get<WebUrl>(mail).path, "a@example.com");
  EXPECT_FALSE(std::get<WebUrl>(mail).special());
}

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
      // every part before the last is one byte, the last fills what is left
      {"256.0.0.1", false}, {"1.256.3.4", false}, {"1.2.256.4", false}, {"0x100.1", false}, {"256.1", false},
      {"0400.1.1.1", false}, {"255.255.255.255", true}, {"255.0xffffff", true}, {"1.0x1000000", false},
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
  for (const auto& c : cases) EXPECT_EQ(std::holds_alternative<std::string>(parse_web_host(c.host, true)), c.valid) << c.host;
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
  for (const auto& c : cases) EXPECT_EQ(std::holds_alternative<WebUrl>(parse_web_url(std::string("http://") + c.authority)), c.valid) << c.authority;
}

// The stricter reading for the handler, beyond what the browser's rules refuse.
TEST(UrlForHandler, RefusesWhatReadsTwoWays) {
  struct Case {
    std::string text;
    const char* handed;  // nullptr: refused
  };
  const Case cases[] = {
      {"https://example.com/a", "https://example.com/a"},
      {"HTTPS://EXAMPLE.COM", "https://example.com/"},  // the scheme's case is the opener scope's matter
      {"http:example.com/", nullptr},
      {"http:///example.com/", nullptr},
      {"http:/\\example.com/", nullptr},
      {"https://exa\tmple.com/", nullptr},
      {std::string("https://example.com/\0", 21), nullptr},
      {"https://example.com/\u202Ex", nullptr},
      {"https://example.com/\u2028", nullptr},
      {"https://example.com:0", nullptr},
      {"https://example.com/%ff", "https://example.com/%ff"},  // bytes that are no character stay as they are
      {"mailto:?body=line%0Aline", "mailto:?body=line%0Aline"},
      {"https://example.com/%F0%9F%98%80", "https://example.com/%F0%9F%98%80"},
      {"https://example.com/%EF%B8%8F", nullptr},  // a variation selector, percent-encoded
  };
  for (const auto& c : cases) {
    auto handed = url_for_handler(c.text);
    if (!c.handed) {
      EXPECT_TRUE(std::holds_alternative<UrlError>(handed)) << c.text;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<std::string>(handed)) << c.text << ": " << std::get<UrlError>(handed).message;
    EXPECT_EQ(std::get<std::string>(handed), c.handed) << c.text;
  }
}

}  // namespace
}  // namespace orvanti::context
