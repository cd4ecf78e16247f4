#pragma once
#include <string>

namespace orvanti::services {

// Why a service refuses a request: the text the page's call is rejected with.
struct RequestError {
  std::string message;
};

}  // namespace orvanti::services
