// The application builder: services, start-up hook, then the built runtime.
#include "runtime.h"

namespace orvanti::runtime {

Builder& Builder::plugin(std::unique_ptr<Service> service) {
  // The builder owns the service until build() moves the whole list into the runtime.
  services_.push_back(std::move(service));
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  hook_ = std::move(hook);
  return *this;
}

#ifdef ORVANTI_WITH_AUTOMATION
Builder& Builder::automation(bool on) {
  automation_ = on;
  return *this;
}
#endif

// Moves the services and the hook out, so a builder is good for one build. When initialise()
// reports an error, the runtime is destroyed on return and only the error comes back.
std::variant<std::unique_ptr<App>, RuntimeError> Builder::build(std::unique_ptr<ContextPort> context) {
  auto runtime = std::make_unique<Runtime>(std::move(context), std::move(services_), std::move(hook_), automation_);
  if (auto error = runtime->initialise()) return RuntimeError{*error};
  return std::unique_ptr<App>(std::move(runtime));
}

}  // namespace orvanti::runtime
