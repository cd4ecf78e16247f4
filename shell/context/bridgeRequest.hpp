#pragma once
// The rules of one bridge request, from its transport to its reply: who may send it, how its
// caller's origin is read, how large its body may be, where its command goes, what the runtime's
// own core commands answer, and the HTTP form of the reply.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace orvanti::context {

// Only the bridge's own page script sends this header, with the secret the shell made at start.
// A form, a link or any other markup can post to the bridge's path but cannot add a header, so
// what it sends never reaches a command.
inline constexpr std::string_view kBridgeSecretHeader = "x-orvanti-bridge";
// The byte length of a body of raw bytes, as the bridge's page script sends it, so that a body
// above the limit is refused before a file is touched.
inline constexpr std::string_view kBodyLengthHeader = "x-orvanti-body-length";

// A body of raw bytes larger than kUploadPieceSize goes in pieces, so that neither the web view
// nor the shell ever holds much of it: the command's own request carries the first piece, the
// total length and an upload id of the page's choosing; each further piece is a request of the
// kUploadPieceCommand with the same id, sent once the piece before it has been taken.
inline constexpr std::string_view kUploadHeader = "x-orvanti-upload";
inline constexpr std::string_view kUploadPieceCommand = "__upload_piece__";
inline constexpr std::size_t kUploadPieceSize = std::size_t{4} << 20;

// A fresh secret for one start of the shell (128 bits from the system's cryptographic random
// generator), or none when the generator fails.
std::optional<std::string> make_bridge_secret();

// None when the request may go on to the command check, else the refusal text: bridge requests
// are POSTs that carry the start's secret.
std::optional<std::string> check_bridge_transport(std::string_view method,
                                                  std::optional<std::string_view> secret_header,
                                                  std::string_view secret);

// The origin a request names: its Origin header, else the origin of its Referer. WebKit sends no
// Origin header on a same-origin POST to the app scheme (a cross-origin one always carries it);
// the Referer, which the bridge always sends for same-origin requests and a page cannot forge,
// then names the requesting document. None when neither names an origin.
std::optional<std::string> caller_origin(std::optional<std::string_view> origin_header,
                                         std::optional<std::string_view> referer);

// How the body of a command is read. The file-system writes take raw bytes, streamed to the
// file in chunks up to kFileBodyLimit, or a JSON array of numbers read whole up to
// kJsonBytesBodyLimit; every other command takes JSON arguments up to kArgumentsBodyLimit.
inline constexpr std::size_t kFileBodyLimit = std::size_t{256} << 20;      // a report's PDF is a few MiB
inline constexpr std::size_t kJsonBytesBodyLimit = std::size_t{16} << 20;
inline constexpr std::size_t kArgumentsBodyLimit = std::size_t{1} << 20;
inline constexpr std::size_t kBodyChunkSize = std::size_t{256} << 10;

struct BodyPlan {
  bool streamed = false;  // handed to the service unread
  std::size_t limit = kArgumentsBodyLimit;
  bool operator==(const BodyPlan&) const = default;
};
BodyPlan body_plan(std::string_view command, bool body_is_json);

// "the request body is larger than the limit of <n> MiB"
std::string body_limit_refusal(std::size_t limit);
// None when a declared length (the kBodyLengthHeader value, if any) is within `limit`, else the
// refusal. A length that is not a plain decimal number is refused as well.
std::optional<std::string> check_declared_length(std::optional<std::string_view> declared, std::size_t limit);

// How a body of raw bytes comes, decided from its headers before a byte of it is read: whole in
// the command's own request, or in pieces under an upload id. No request carries more than
// `piece_size` bytes, so a body above it that names no upload is refused, and a body in pieces
// must declare its length, or the shell could not tell when it is whole.
struct RawBodyPlan {
  std::optional<std::uint64_t> declared;  // the byte count the body must come to
  std::optional<std::string> upload;      // the upload id, for a body in pieces
  bool operator==(const RawBodyPlan&) const = default;
};
std::variant<RawBodyPlan, std::string> raw_body_plan(std::optional<std::string_view> declared,
                                                     std::optional<std::string_view> upload, std::size_t limit,
                                                     std::size_t piece_size);
// "a piece of the request body is larger than 4 MiB": a request that carried more than it may.
std::string piece_size_refusal(std::size_t piece_size);

// None when a body brought exactly the bytes it declared (or declared none), else the failure:
// a file is never written from a body that came short, or with more than it said.
std::optional<std::string> check_received_length(std::optional<std::uint64_t> declared, std::uint64_t received);

// How many pieces the shell keeps for bodies whose command has not come yet: per caller, and for
// all callers together, so that no caller can take the room another one needs; and how many
// pieces an upload keeps that it has not yet written (its first piece and one sent ahead of it).
inline constexpr std::size_t kEarlyPiecesPerCaller = 4;
inline constexpr std::size_t kEarlyPiecesHeld = 16;
inline constexpr std::size_t kPiecesQueuedPerUpload = 2;
// None when one more piece may wait for its command, given how many the sending caller and all
// callers together already keep waiting; else the refusal.
std::optional<std::string> early_piece_refusal(std::size_t held_by_caller, std::size_t held_by_all);

// Where a command goes: to the registered service it names, to the runtime's core commands (a
// "plugin:" name of a service that is not registered), or nowhere (the application defines no
// commands of its own).
enum class RouteKind { Service, Core, NotFound };
struct Route {
  RouteKind kind = RouteKind::NotFound;
  std::string service;          // for Service
  std::string service_command;  // for Service: the part after "|"
  bool operator==(const Route&) const = default;
};
Route route_command(std::string_view command, const std::vector<std::string_view>& services);
std::string command_not_found_text(std::string_view command);  // "command <name> not found"

// The answers of the runtime's core commands. Every granted core command without a meaning in
// this shell answers "<command> is not available in this shell".
struct ProductFacts {
  std::string_view name;
  std::string_view version;
  std::string_view identifier;
};
struct CoreAnswer {
  enum Kind { Ok, Fail, CloseResource } kind = Fail;
  std::string text;        // the JSON result (Ok) or the refusal (Fail)
  std::uint32_t rid = 0;   // for CloseResource
  bool operator==(const CoreAnswer&) const = default;
};
CoreAnswer core_command_answer(std::string_view command, std::string_view body, const ProductFacts& product);
// The answer when the resource a "plugin:resources|close" names is not open.
std::string resource_invalid_text(std::uint32_t rid);

// The HTTP form of a reply: 200 with the JSON result, or 400 with the refusal as plain text;
// never cached.
struct HttpReply {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  bool operator==(const HttpReply&) const = default;
};
HttpReply bridge_http_reply(bool ok);

}  // namespace orvanti::context
