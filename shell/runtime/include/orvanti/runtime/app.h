#pragma once
// The application builder: services and start-up hook, then build (event loop, web context,
// services) and run (setup phase: window and web view, then the hook; then the loop).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "orvanti/runtime/contextPort.h"
#include "orvanti/runtime/service.h"

namespace orvanti::runtime {

struct RuntimeError {
  std::string message;
};

// Success, or an error text.
using SetupHook = std::function<std::optional<std::string>()>;

class App;

class Builder {
 public:
  Builder() = default;
  Builder& plugin(std::unique_ptr<Service> service);
  Builder& setup(SetupHook hook);
#ifdef ORVANTI_WITH_AUTOMATION
  // The test-only variant: allow a WebDriver session to drive the one web view.
  Builder& automation(bool on);
#endif
  // Creates the event loop on this thread and initialises every service.
  std::variant<std::unique_ptr<App>, RuntimeError> build(std::unique_ptr<ContextPort> context);

 private:
  std::vector<std::unique_ptr<Service>> services_;
  SetupHook hook_;
  bool automation_ = false;
};

class App {
 public:
  virtual ~App() = default;
  // Runs the setup phase from the loop's first event, then the loop. Ends the process: 0 when the
  // last window closes, 101 with "Failed to setup app: <error>" when the setup fails.
  [[noreturn]] virtual void run() = 0;
};

}  // namespace orvanti::runtime
