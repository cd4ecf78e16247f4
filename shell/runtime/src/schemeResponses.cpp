/*
 * Reads an asset on a serving thread, then goes back to the main thread to answer the request,
 * adding a content security policy header when the context supplies one.
 */
#include "schemeResponses.h"

#include "orvanti/runtime/contextPort.h"
#include "orvanti/runtime/service.h"
#include "workerPool.h"

namespace orvanti::runtime {

void serve_asset_request(const ContextPort& context, WebKitURISchemeRequest* request, std::string path) {
  // `context` is captured by reference, so it must outlive the queued job.
  serve_in_background([&context, request, path = std::move(path)] {
    ServedResponse served = context.serve(path);
    run_on_main([request, served = std::move(served)]() mutable {
      HeaderList headers;
      if (served.content_security_policy) headers.emplace_back("Content-Security-Policy", *served.content_security_policy);
      finish_request(request, served.status, served.content_type, std::move(served.body), headers);
    });
  });
}

}  // namespace orvanti::runtime
