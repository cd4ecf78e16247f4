#include "context/bridgeRequest.hpp"

#include <openssl/crypto.h>

#include <charconv>
#include <nlohmann/json.hpp>

#include "context/commandName.hpp"
#include "context/csp.hpp"
#include "context/webUrl.hpp"

namespace orvanti::context {

std::optional<std::string> make_bridge_secret() {
  auto first = fresh_nonce();
  auto second = fresh_nonce();
  if (!first || !second) return std::nullopt;
  return *first + "-" + *second;
}

std::optional<std::string> check_bridge_transport(std::string_view method,
                                                  std::optional<std::string_view> secret_header,
                                                  std::string_view secret) {
  if (method != "POST") return std::string("bridge requests are POST requests");
  // Compared in constant time, so the answer's timing tells nothing of the secret.
  if (secret.empty() || !secret_header || secret_header->size() != secret.size() ||
      CRYPTO_memcmp(secret_header->data(), secret.data(), secret.size()) != 0)
    return std::string("bridge requests are accepted from the bridge only");
  return std::nullopt;
}

std::optional<std::string> caller_origin(std::optional<std::string_view> origin_header,
                                         std::optional<std::string_view> referer) {
  if (origin_header) return std::string(*origin_header);
  if (referer) return web_origin(*referer);
  return std::nullopt;
}

BodyPlan body_plan(std::string_view command, bool body_is_json) {
  if (command == "plugin:fs|write_file" || command == "plugin:fs|write") {
    if (body_is_json) return {false, kJsonBytesBodyLimit};
    return {true, kFileBodyLimit};
  }
  return {false, kArgumentsBodyLimit};
}

std::string body_limit_refusal(std::size_t limit) {
  return "the request body is larger than the limit of " + std::to_string(limit >> 20) + " MiB";
}

std::optional<std::string> check_declared_length(std::optional<std::string_view> declared, std::size_t limit) {
  if (!declared) return std::nullopt;
  std::uint64_t length = 0;
  auto [end, ec] = std::from_chars(declared->data(), declared->data() + declared->size(), length);
  if (declared->empty() || ec != std::errc{} || end != declared->data() + declared->size())
    return std::string("invalid body length");
  if (length > limit) return body_limit_refusal(limit);
  return std::nullopt;
}

std::variant<RawBodyPlan, std::string> raw_body_plan(std::optional<std::string_view> declared,
                                                     std::optional<std::string_view> upload, std::size_t limit,
                                                     std::size_t piece_size) {
  if (auto refusal = check_declared_length(declared, limit)) return *refusal;
  RawBodyPlan plan;
  if (declared) {
    std::uint64_t length = 0;
    std::from_chars(declared->data(), declared->data() + declared->size(), length);
    plan.declared = length;
  }
  if (upload && !upload->empty()) {
    if (!plan.declared) return std::string("a body in pieces must declare its length");
    plan.upload = std::string(*upload);
  } else if (plan.declared && *plan.declared > piece_size) {
    return "a body larger than " + std::to_string(piece_size >> 20) + " MiB must come in pieces";
  }
  return plan;
}

std::string piece_size_refusal(std::size_t piece_size) {
  return "a piece of the request body is larger than " + std::to_string(piece_size >> 20) + " MiB";
}

std::optional<std::string> check_received_length(std::optional<std::uint64_t> declared, std::uint64_t received) {
  if (!declared || *declared == received) return std::nullopt;
  return "the request body has " + std::to_string(received) + " bytes, not the " + std::to_string(*declared) +
         " declared";
}

std::optional<std::string> early_piece_refusal(std::size_t held_by_caller, std::size_t held_by_all) {
  if (held_by_caller >= kEarlyPiecesPerCaller || held_by_all >= kEarlyPiecesHeld)
    return std::string("too many body pieces wait for their command");
  return std::nullopt;
}

Route route_command(std::string_view command, const std::vector<std::string_view>& services) {
  auto parsed = parse_command_name(command);
  if (!parsed) return command.starts_with(kPluginPrefix) ? Route{RouteKind::Core, {}, {}} : Route{};
  for (std::string_view service : services)
    if (service == parsed->service) return {RouteKind::Service, parsed->service, parsed->name};
  return {RouteKind::Core, {}, {}};
}

std::string command_not_found_text(std::string_view command) { return "command " + std::string(command) + " not found"; }

CoreAnswer core_command_answer(std::string_view command, std::string_view body, const ProductFacts& product) {
  auto quoted = [](std::string_view text) { return CoreAnswer{CoreAnswer::Ok, nlohmann::json(std::string(text)).dump(), 0}; };
  if (command == "plugin:app|name") return quoted(product.name);
  if (command == "plugin:app|version") return quoted(product.version);
  if (command == "plugin:app|identifier") return quoted(product.identifier);
  if (command == "plugin:resources|close") {
    auto args = nlohmann::json::parse(body, nullptr, false);
    const nlohmann::json* rid = args.is_object() && args.contains("rid") ? &args["rid"] : nullptr;
    if (!rid || !rid->is_number_unsigned() || rid->get<std::uint64_t>() > UINT32_MAX)
      return {CoreAnswer::Fail, "invalid args `rid` for command `close`", 0};
    return {CoreAnswer::CloseResource, "null", rid->get<std::uint32_t>()};
  }
  return {CoreAnswer::Fail, std::string(command) + " is not available in this shell", 0};
}

std::string resource_invalid_text(std::uint32_t rid) { return "resource id " + std::to_string(rid) + " is invalid"; }

HttpReply bridge_http_reply(bool ok) {
  return {ok ? 200 : 400, ok ? "application/json" : "text/plain; charset=utf-8", {{"Cache-Control", "no-store"}}};
}

}  // namespace orvanti::context
