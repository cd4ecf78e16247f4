#pragma once
// The three native services the shell registers, in this order: dialog, file system, opener.
#include <memory>

#include "orvanti/runtime/service.h"
#include "orvanti/services/admittedPaths.h"

namespace orvanti::services {

// "plugin:dialog|save": the system's save dialog; a chosen path becomes writable. Its page script
// replaces alert and confirm.
std::unique_ptr<runtime::Service> dialog_service(std::shared_ptr<AdmittedPaths> admitted);
// "plugin:fs|write_file", "plugin:fs|open", "plugin:fs|write", on admitted paths only.
std::unique_ptr<runtime::Service> fs_service(std::shared_ptr<AdmittedPaths> admitted);
// "plugin:opener|open_url", "plugin:opener|reveal_item_in_dir"; its page script hands links meant
// for a new window to the system's handler.
std::unique_ptr<runtime::Service> opener_service(std::shared_ptr<AdmittedPaths> admitted);

}  // namespace orvanti::services
