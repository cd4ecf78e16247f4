#pragma once
// Answers to requests of the app scheme: assets from the context, and the bridge's replies.
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <string>
#include <utility>
#include <vector>

namespace orvanti::runtime {

class ContextPort;

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Answers one scheme request with a body (a std::string or a byte vector, handed over without a
// copy), a status and headers; consumes the request's reference. Main thread.
template <class Body>
void finish_request(WebKitURISchemeRequest* request, int status, const std::string& content_type, Body body,
                    const HeaderList& headers) {
  auto* held = new Body(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(held->data(), held->size(),
                                             [](gpointer p) { delete static_cast<Body*>(p); }, held);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers) soup_message_headers_append(soup_headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, soup_headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
  g_object_unref(request);
}

// Serves an asset path of the application's own origin from a serving thread (decompressing a
// large script must not hold up the main loop, nor wait for a file being written) and answers on
// the main thread; consumes the request's reference.
void serve_asset_request(const ContextPort& context, WebKitURISchemeRequest* request, std::string path);

}  // namespace orvanti::runtime
