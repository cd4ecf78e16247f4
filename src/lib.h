#pragma once
// The start of the native shell.

namespace orvanti {

// Registers the dialog, file-system and opener services, has the application context created on
// its 8 MiB thread, builds the application and runs it until its window closes. Does not return.
void run_app();

#ifdef ORVANTI_WITH_AUTOMATION
// The test-only variant: whether the process was started with --automation.
void request_automation(bool on);
#endif

}  // namespace orvanti
