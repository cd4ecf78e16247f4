#include "context/bridgeRequest.hpp"

#include <gtest/gtest.h>

#include "context/commandName.hpp"

namespace orvanti::context {
namespace {

TEST(CommandName, OneGrammarForEveryReader) {
  struct Case {
    const char* command;
    std::optional<CommandName> parsed;
  };
  const Case cases[] = {
      {"plugin:fs|write_file", CommandName{"fs", "write_file"}},
      {"plugin:opener|open_url", CommandName{"opener", "open_url"}},
      {"plugin:a|b|c", CommandName{"a", "b|c"}},
      {"plugin:core:window|title", CommandName{"core:window", "title"}},
      {"plugin:fs", std::nullopt},
      {"plugin:|write", std::nullopt},
      {"plugin:fs|", std::nullopt},
      {"Plugin:fs|write", std::nullopt},
      {"fs|write", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_command_name(c.command), c.parsed) << c.command;
  EXPECT_EQ(command_key("fs", "write_file"), "plugin:fs|write_file");
}

TEST(BridgeTransport, PostWithTheStartsSecretOnly) {
  const std::string secret = "12345678901234567890-98765432109876543210";
  struct Case {
    const char* method;
    std::optional<std::string> header;
    const char* refusal;  // nullptr: passes
  };
  const Case cases[] = {
      {"POST", secret, nullptr},
      {"GET", secret, "bridge requests are POST requests"},
      {"post", secret, "bridge requests are POST requests"},
      {"POST", std::nullopt, "bridge requests are accepted from the bridge only"},  // a form or a link
      {"POST", std::string(""), "bridge requests are accepted from the bridge only"},
      {"POST", secret.substr(0, secret.size() - 1), "bridge requests are accepted from the bridge only"},
      {"POST", secret + "0", "bridge requests are accepted from the bridge only"},
      {"POST", "12345678901234567890-98765432109876543211", "bridge requests are accepted from the bridge only"},
  };
  for (const auto& c : cases) {
    std::optional<std::string_view> header;
    if (c.header) header = *c.header;
    auto refusal = check_bridge_transport(c.method, header, secret);
    if (c.refusal) EXPECT_EQ(refusal, std::optional<std::string>(c.refusal)) << c.method << " " << c.header.value_or("-");
    else EXPECT_EQ(refusal, std::nullopt) << c.method;
  }
  // Without a secret of its own the shell accepts nothing.
  EXPECT_TRUE(check_bridge_transport("POST", std::string_view(""), ""));
}

TEST(BridgeTransport, SecretsAreFreshAndLong) {
  auto a = make_bridge_secret();
  auto b = make_bridge_secret();
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_GE(a->size(), 21u);  // two 64-bit numbers
  EXPECT_EQ(a->find_first_not_of("0123456789-"), std::string::npos);
}

TEST(CallerOrigin, OriginHeaderThenReferer) {
  struct Case {
    std::optional<std::string_view> origin, referer;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"app://localhost", "http://127.0.0.1:9/x", "app://localhost"},
      {"null", std::nullopt, "null"},
      {std::nullopt, "app://localhost/index.html#/daily-funds", "app://localhost"},
      {std::nullopt, "http://127.0.0.1:8730/page?q=1", "http://127.0.0.1:8730"},
      {std::nullopt, "HTTP://Example.COM:80/", "http://example.com"},
      {std::nullopt, "not a url", std::nullopt},
      // read as a browser reads the address; no host, or credentials, name no origin
      {std::nullopt, "https://例子.中国/a", "https://xn--fsqu00a.xn--fiqs8s"},
      {std::nullopt, "http://[0:0::1]:08730/", "http://[::1]:8730"},
      {std::nullopt, "app://localhost:8080/index.html", "app://localhost:8080"},
      {std::nullopt, "app://user@localhost/index.html", std::nullopt},
      {std::nullopt, "https://user:pass@example.com/", std::nullopt},
      {std::nullopt, "mailto:a@example.com", std::nullopt},
      {std::nullopt, "app:/index.html", std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(caller_origin(c.origin, c.referer), c.expected) << c.origin.value_or("-") << " " << c.referer.value_or("-");
}

TEST(BodyPlan, FileBytesStreamOthersAreReadWithinTheirLimit) {
  EXPECT_EQ(body_plan("plugin:fs|write_file", false), (BodyPlan{true, 268435456}));
  EXPECT_EQ(body_plan("plugin:fs|write", false), (BodyPlan{true, 268435456}));
  EXPECT_EQ(body_plan("plugin:fs|write_file", true), (BodyPlan{false, 16777216}));
  EXPECT_EQ(body_plan("plugin:fs|open", false), (BodyPlan{false, 1048576}));
  EXPECT_EQ(body_plan("plugin:opener|open_url", true), (BodyPlan{false, 1048576}));
  EXPECT_EQ(body_limit_refusal(268435456), "the request body is larger than the limit of 256 MiB");
}

TEST(BodyPlan, DeclaredLength) {
  const std::size_t limit = 1000;
  struct Case {
    std::optional<std::string_view> declared;
    const char* refusal;
  };
  const Case cases[] = {
      {std::nullopt, nullptr},
      {"0", nullptr},
      {"1000", nullptr},
      {"1001", "the request body is larger than the limit of 0 MiB"},
      {"99999999999999999999999", "invalid body length"},
      {"-1", "invalid body length"},
      {"12abc", "invalid body length"},
      {"", "invalid body length"},
  };
  for (const auto& c : cases) {
    auto refusal = check_declared_length(c.declared, limit);
    if (c.refusal) EXPECT_EQ(refusal, std::optional<std::string>(c.refusal)) << c.declared.value_or("-");
    else EXPECT_EQ(refusal, std::nullopt) << c.declared.value_or("-");
  }
  EXPECT_EQ(check_declared_length("268435457", kFileBodyLimit),
            std::optional<std::string>("the request body is larger than the limit of 256 MiB"));
}

TEST(RawBody, WholeOrInPiecesDecidedBeforeItIsRead) {
  const std::size_t limit = 3 << 20, piece = 1 << 20;
  using Plan = RawBodyPlan;
  using Result = std::variant<Plan, std::string>;
  struct Case {
    std::optional<std::string_view> declared, upload;
    Result plan;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, Plan{}},  // a caller that declares nothing: held to a piece as it is read
      {"0", std::nullopt, Plan{0, std::nullopt}},
      {"1048576", std::nullopt, Plan{1048576, std::nullopt}},
      {"1048577", std::nullopt, Result(std::string("a body larger than 1 MiB must come in pieces"))},
      {"1048577", "", Result(std::string("a body larger than 1 MiB must come in pieces"))},  // an empty id is none
      {"1048577", "u1", Plan{1048577, "u1"}},
      {"10", "u1", Plan{10, "u1"}},  // a small body may name an upload too
      {std::nullopt, "u1", Result(std::string("a body in pieces must declare its length"))},
      {"3145729", "u1", Result(std::string("the request body is larger than the limit of 3 MiB"))},
      {"12abc", "u1", Result(std::string("invalid body length"))},
      {"-5", std::nullopt, Result(std::string("invalid body length"))},
  };
  for (const auto& c : cases)
    EXPECT_EQ(raw_body_plan(c.declared, c.upload, limit, piece), c.plan)
        << c.declared.value_or("-") << " " << c.upload.value_or("-");
  EXPECT_EQ(std::get<std::string>(raw_body_plan("5000000", std::nullopt, kFileBodyLimit, kUploadPieceSize)),
            "a body larger than 4 MiB must come in pieces");
  EXPECT_EQ(piece_size_refusal(kUploadPieceSize), "a piece of the request body is larger than 4 MiB");
}

TEST(RawBody, ReceivedMustMatchDeclared) {
  struct Case {
    std::optional<std::uint64_t> declared;
    std::uint64_t received;
    const char* failure;
  };
  const Case cases[] = {
      {1000, 1000, nullptr},
      {0, 0, nullptr},
      {std::nullopt, 123, nullptr},
      {10, 1000, "the request body has 1000 bytes, not the 10 declared"},  // a length the page made up
      {0, 1000, "the request body has 1000 bytes, not the 0 declared"},
      {1000000, 100, "the request body has 100 bytes, not the 1000000 declared"},  // broken off
  };
  for (const auto& c : cases) {
    auto failure = check_received_length(c.declared, c.received);
    if (c.failure) EXPECT_EQ(failure, std::optional<std::string>(c.failure)) << c.received;
    else EXPECT_EQ(failure, std::nullopt) << c.received;
  }
}

TEST(EarlyPieces, EachCallerWithinItsShare) {
  struct Case {
    std::size_t by_caller, by_all;
    bool admitted;
  };
  const Case cases[] = {
      {0, 0, true},
      {kEarlyPiecesPerCaller - 1, kEarlyPiecesPerCaller - 1, true},
      {kEarlyPiecesPerCaller, kEarlyPiecesPerCaller, false},  // one caller has its share waiting
      {0, kEarlyPiecesHeld - 1, true},                          // the others' pieces leave this caller room
      {0, kEarlyPiecesHeld, false},                             // the shell's bound for all
  };
  for (const auto& c : cases) {
    auto refusal = early_piece_refusal(c.by_caller, c.by_all);
    EXPECT_EQ(refusal.has_value(), !c.admitted) << c.by_caller << " " << c.by_all;
    if (refusal) {
      EXPECT_EQ(*refusal, "too many body pieces wait for their command");
    }
  }
  EXPECT_LT(kEarlyPiecesPerCaller, kEarlyPiecesHeld);
}

TEST(RouteCommand, ServiceCoreOrNowhere) {
  const std::vector<std::string_view> services = {"dialog", "fs", "opener"};
  struct Case {
    const char* command;
    Route route;
  };
  const Case cases[] = {
      {"plugin:fs|write_file", {RouteKind::Service, "fs", "write_file"}},
      {"plugin:dialog|save", {RouteKind::Service, "dialog", "save"}},
      {"plugin:app|version", {RouteKind::Core, "", ""}},
      {"plugin:tray|new", {RouteKind::Core, "", ""}},
      {"plugin:fs", {RouteKind::Core, "", ""}},
      {"my_command", {RouteKind::NotFound, "", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(route_command(c.command, services), c.route) << c.command;
  EXPECT_EQ(command_not_found_text("my_command"), "command my_command not found");
}

TEST(CoreCommands, Answers) {
  const ProductFacts product{"Orvanti", "3.0.19", "com.orvanti.desktop"};
  struct Case {
    const char* command;
    const char* body;
    CoreAnswer answer;
  };
  const Case cases[] = {
      {"plugin:app|name", "{}", {CoreAnswer::Ok, "\"Orvanti\"", 0}},
      {"plugin:app|version", "{}", {CoreAnswer::Ok, "\"3.0.19\"", 0}},
      {"plugin:app|identifier", "", {CoreAnswer::Ok, "\"com.orvanti.desktop\"", 0}},
      {"plugin:resources|close", R"({"rid":7})", {CoreAnswer::CloseResource, "null", 7}},
      {"plugin:resources|close", R"({"rid":4294967295})", {CoreAnswer::CloseResource, "null", 4294967295u}},
      {"plugin:resources|close", R"({"rid":4294967296})", {CoreAnswer::Fail, "invalid args `rid` for command `close`", 0}},
      {"plugin:resources|close", R"({"rid":-1})", {CoreAnswer::Fail, "invalid args `rid` for command `close`", 0}},
      {"plugin:resources|close", R"({"rid":"7"})", {CoreAnswer::Fail, "invalid args `rid` for command `close`", 0}},
      {"plugin:resources|close", "{}", {CoreAnswer::Fail, "invalid args `rid` for command `close`", 0}},
      {"plugin:tray|new", "{}", {CoreAnswer::Fail, "plugin:tray|new is not available in this shell", 0}},
      {"plugin:window|title", "{}", {CoreAnswer::Fail, "plugin:window|title is not available in this shell", 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(core_command_answer(c.command, c.body, product), c.answer) << c.command << c.body;
  EXPECT_EQ(resource_invalid_text(9), "resource id 9 is invalid");
}

TEST(BridgeReplyForm, StatusTypeAndNoCaching) {
  EXPECT_EQ(bridge_http_reply(true), (HttpReply{200, "application/json", {{"Cache-Control", "no-store"}}}));
  EXPECT_EQ(bridge_http_reply(false), (HttpReply{400, "text/plain; charset=utf-8", {{"Cache-Control", "no-store"}}}));
}

}  // namespace
}  // namespace orvanti::context
