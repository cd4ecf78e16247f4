// The bridge's transport: a POST to app://localhost/__ipc/<command> with the arguments or bytes as
// its body. The request is checked (transport, caller, command) before any of its body is read;
// the body is then read up to its limit, or handed to the service unread for a file write, whole
// or in pieces as its headers say.
#include <libsoup/soup.h>

#include <variant>

#include "context/bridgeRequest.hpp"
#include "bodyUpload.h"
#include "runtime.h"
#include "schemeResponses.h"

namespace orvanti::runtime {

namespace {

// The reply of one bridge request: answered on the main thread, once.
class BridgeReply final : public PendingReply {
 public:
  // Holds its own reference, since the answer may come long after the callback that brought the
  // request has returned, and from another thread.
  explicit BridgeReply(WebKitURISchemeRequest* request) : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))) {}
  ~BridgeReply() override {
    // finish() clears request_, so this runs only for a reply that was never finished. The last
    // reference may be dropped on a worker thread, so the unref is sent to the main thread.
    if (request_) run_on_main([r = request_] { g_object_unref(r); });
  }
  void finish(bool ok, std::string payload) override {
    WebKitURISchemeRequest* request = request_;
    // Cleared before the answer is sent: a second finish() finds null and returns, and the
    // destructor has nothing left to release.
    request_ = nullptr;
    if (!request) return;
    run_on_main([request, ok, payload = std::move(payload)]() mutable {
      context::HttpReply form = context::bridge_http_reply(ok);
      finish_request(request, form.status, form.content_type, std::move(payload), form.headers);
    });
  }

 private:
  WebKitURISchemeRequest* request_;
};

std::string lower(std::string text) {
  // g_ascii_tolower changes A to Z only, whatever the locale, so the bytes of UTF-8 text stay as
  // they are.
  for (auto& c : text) c = static_cast<char>(g_ascii_tolower(c));
  return text;
}

std::map<std::string, std::string> request_headers(WebKitURISchemeRequest* request) {
  std::map<std::string, std::string> out;
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    soup_message_headers_foreach(
        headers,
        [](const char* name, const char* value, gpointer data) {
          (*static_cast<std::map<std::string, std::string>*>(data))[lower(name)] = value;
        },
        &out);
  }
  return out;
}

// The view points into the map's own string, so it must not be used after the map is changed,
// moved or gone. An absent header gives nullopt, one with no value gives an empty view.
std::optional<std::string_view> header_of(const std::map<std::string, std::string>& headers, std::string_view name) {
  auto it = headers.find(std::string(name));
  if (it == headers.end()) return std::nullopt;
  return std::string_view(it->second);
}

// Reads a body to its end in chunks without blocking the main loop, up to `limit` bytes: `done`
// gets the bytes, or the refusal (too large, or not readable whole: a command must not run on
// part of it).
struct BoundedRead {
  // Owned: released when the read ends, whichever way it ends.
  GInputStream* stream;
  // The largest size still accepted; a body of exactly this many bytes passes.
  std::size_t limit;
  std::string data;
  std::function<void(std::optional<std::string>, std::string)> done;
};

// Starts one read; its callback either ends the whole read or calls this again with the same
// object. Only one read is under way at a time, so the data needs no lock, and the raw pointer
// belongs to this chain until `finish` takes it over.
void read_next_chunk(BoundedRead* read) {
  g_input_stream_read_bytes_async(
      read->stream, context::kBodyChunkSize, G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* read = static_cast<BoundedRead*>(data);
        GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, nullptr);
        // Frees `read` once `done` has returned, so the callback must return straight after
        // calling it and not touch `read` again.
        auto finish = [read](std::optional<std::string> body, std::string refusal) {
          std::unique_ptr<BoundedRead> owned(read);
          g_object_unref(owned->stream);
          owned->done(std::move(body), std::move(refusal));
        };
        if (!chunk) return finish(std::nullopt, "the request body could not be read");
        gsize size = 0;
        const auto* bytes = static_cast<const char*>(g_bytes_get_data(chunk, &size));
        // An empty chunk is how the stream reports its end; only here is the body known to be
        // whole.
        if (size == 0) {
          g_bytes_unref(chunk);
          return finish(std::move(read->data), {});
        }
        // Tested before the append, so the data held never passes the limit. With a limit of 10
        // and 8 bytes held, a chunk of 2 makes 10 and is kept, while a chunk of 3 makes 11 and
        // ends the read.
        if (read->data.size() + size > read->limit) {
          g_bytes_unref(chunk);
          return finish(std::nullopt, context::body_limit_refusal(read->limit));
        }
        read->data.append(bytes, size);
        g_bytes_unref(chunk);
        read_next_chunk(read);
      },
      read);
}

void read_body(WebKitURISchemeRequest* request, std::size_t limit,
               std::function<void(std::optional<std::string>, std::string)> done) {
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  // A request without a body counts as an empty one. `done` then runs before read_body returns,
  // whereas with a stream it runs later, so callers must be ready for both.
  if (!body) return done(std::string(), {});
  read_next_chunk(new BoundedRead{body, limit, {}, std::move(done)});
}

}  // namespace

Caller Runtime::caller_of(WebKitURISchemeRequest* request, const std::map<std::string, std::string>& headers) const {
  Caller caller;
  WebKitWebView* sender = webkit_uri_scheme_request_get_web_view(request);
  const WindowConfig& spec = context_->window();
  // Only a request from this runtime's own web view gets the labels and the main frame's address;
  // for another sender they keep their defaults. The labels come from the window's configuration,
  // not from what the page says of itself.
  if (sender && sender == web_view_) {
    caller.window_label = spec.label;
    caller.webview_label = spec.label;
    caller.main_frame_url = committed_uri_;
  }
  caller.origin_header = context::caller_origin(header_of(headers, "origin"), header_of(headers, "referer"));
  return caller;
}

void Runtime::handle_bridge_request(WebKitURISchemeRequest* request, std::string command) {
  Reply reply(std::make_shared<BridgeReply>(request));
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  auto headers = request_headers(request);
  if (auto refusal = context::check_bridge_transport(method ? method : "", header_of(headers, context::kBridgeSecretHeader),
                                                     bridge_secret_))
    return reply.fail(*refusal);
  // Taken out once checked, so that neither the caller check nor the service that gets the headers
  // sees the secret.
  headers.erase(std::string(context::kBridgeSecretHeader));
  // A further piece of a body is checked like every command, before anything of it is kept.
  CommandDecision decision = context_->check_command(command, caller_of(request, headers));
  if (!decision.allowed) return reply.fail(decision.refusal);
  // A piece ends here and never reaches dispatch(): it goes to the upload it names, together with
  // its own reply, which tells the page when to send the next.
  if (command == context::kUploadPieceCommand) {
    auto id = header_of(headers, context::kUploadHeader);
    if (!id || id->empty()) return reply.fail("a body piece names no upload");
    uploads_.piece(document_serial_, std::string(*id),
                   BodyPiece{webkit_uri_scheme_request_get_http_body(request), std::move(reply)});
    return;
  }

  Invocation invocation;
  invocation.command = command;
  if (auto type = headers.find("content-type"); type != headers.end()) invocation.content_type = lower(type->second);
  const context::BodyPlan plan = context::body_plan(command, invocation.body_is_json());
  if (plan.streamed) {
    auto raw = context::raw_body_plan(header_of(headers, context::kBodyLengthHeader),
                                      header_of(headers, context::kUploadHeader), plan.limit, context::kUploadPieceSize);
    // The plan is either a refusal text or the accepted upload id and length. A refused command
    // that named an upload must report that id, or the pieces still to come would be taken for
    // early ones and kept.
    if (auto* refusal = std::get_if<std::string>(&raw)) {
      if (auto upload = header_of(headers, context::kUploadHeader); upload && !upload->empty())
        uploads_.refuse_upload(document_serial_, std::string(*upload));
      return reply.fail(*refusal);
    }
    auto& body = std::get<context::RawBodyPlan>(raw);
    invocation.body_stream =
        uploads_.open(document_serial_, body.upload, webkit_uri_scheme_request_get_http_body(request), body.declared);
    if (!invocation.body_stream) return reply.fail("an upload of that id has been opened already");
    invocation.body_length = body.declared;
    // Moved only now, because the views from header_of above point into this map.
    invocation.headers = std::move(headers);
    invocation.reply = std::move(reply);
    return dispatch(std::move(invocation));
  }
  invocation.headers = std::move(headers);
  invocation.reply = std::move(reply);
  // std::function needs a callable that can be copied, which a captured unique_ptr would prevent.
  // The invocation therefore travels as a raw pointer, and the callback takes ownership of it
  // first thing, so each way out frees it.
  auto* pending = new Invocation(std::move(invocation));
  read_body(request, plan.limit, [this, pending](std::optional<std::string> body, std::string refusal) {
    std::unique_ptr<Invocation> owned(pending);
    if (!body) return owned->reply.fail(std::move(refusal));
    owned->body = std::move(*body);
    dispatch(std::move(*owned));
  });
}

// A new document in the main frame is a new caller: what the one before it sent stops.
void Runtime::on_document_committed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto* self = static_cast<Runtime*>(data);
  // The old serial is passed on and the new one is in place for the requests that follow: at
  // serial 4 the uploads of 4 end, and the new document sends under 5.
  self->uploads_.caller_gone(self->document_serial_++);
}

void Runtime::dispatch(Invocation invocation) {
  std::vector<std::string_view> names;
  for (const auto& s : services_) names.push_back(s->name());
  context::Route route = context::route_command(invocation.command, names);
  switch (route.kind) {
    case context::RouteKind::Service:
      for (auto& s : services_) {
        // The first service whose name matches takes the invocation, with its reply, and answers
        // in its own time.
        if (s->name() != route.service) continue;
        invocation.service_command = std::move(route.service_command);
        return s->handle(std::move(invocation));
      }
      break;
    case context::RouteKind::Core:
      return handle_core(std::move(invocation));
    case context::RouteKind::NotFound:
      break;
  }
  // Reached when the route finds nothing, and also when it names a service that is not in the
  // list.
  invocation.reply.fail(context::command_not_found_text(invocation.command));
}

void Runtime::handle_core(Invocation invocation) {
  context::CoreAnswer answer = context::core_command_answer(
      invocation.command, invocation.body, {context_->product_name(), context_->version(), context_->identifier()});
  switch (answer.kind) {
    case context::CoreAnswer::Ok:
      return invocation.reply.ok(std::move(answer.text));
    case context::CoreAnswer::Fail:
      return invocation.reply.fail(std::move(answer.text));
    case context::CoreAnswer::CloseResource:
      // close() is false for an id not in the table, such as one closed before, and the page then
      // gets an error.
      if (!resources_.close(answer.rid)) return invocation.reply.fail(context::resource_invalid_text(answer.rid));
      // The page script parses an answer as JSON, so a result without a value is sent as the text
      // null.
      return invocation.reply.ok("null");
  }
}

}  // namespace orvanti::runtime
