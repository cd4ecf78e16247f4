#include "lib.h"

#include <memory>
#include <stdexcept>

#include "context/appContext.hpp"
#include "contextAdapter.h"
#include "orvanti/runtime/app.h"
#include "orvanti/services/services.h"

namespace orvanti {

#ifdef ORVANTI_WITH_AUTOMATION
namespace {
bool automation_requested = false;
}
void request_automation(bool on) { automation_requested = on; }
#endif

void run_app() {
  runtime::Builder builder;
  // The save dialog admits the paths the file-system service may write and the opener may show.
  auto admitted = std::make_shared<services::AdmittedPaths>();
  builder.plugin(services::dialog_service(admitted));
  builder.plugin(services::fs_service(admitted));
  builder.plugin(services::opener_service(admitted));
  builder.setup([]() -> std::optional<std::string> { return std::nullopt; });
#ifdef ORVANTI_WITH_AUTOMATION
  builder.automation(automation_requested);
#endif

  // Ends the process with 101 when the thread cannot start or the creation fails.
  context::AppContext app_context = context::start_app_context_or_exit(context::embedded_asset_table());

  auto built = builder.build(std::make_unique<ContextAdapter>(std::move(app_context)));
  if (auto* error = std::get_if<runtime::RuntimeError>(&built))
    throw std::runtime_error("error while building the application: " + error->message);
  std::get<std::unique_ptr<runtime::App>>(built)->run();
}

}  // namespace orvanti
