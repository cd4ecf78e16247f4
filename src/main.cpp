// The process entry: runs start_app and turns its outcome into the exit code, 0 when it returns
// and 101 when a fatal failure escapes it. The shipped program never looks at its arguments.
#include <exception>
#include <iostream>

#include "lib.h"

namespace orvanti {
namespace {

void start_app() { run_app(); }

int process_main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef ORVANTI_WITH_AUTOMATION
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--automation") request_automation(true);
#endif
  try {
    start_app();
    return 0;
  } catch (const std::exception& failure) {
    std::cerr << failure.what() << std::endl;
  } catch (...) {
    std::cerr << "fatal failure" << std::endl;
  }
  return 101;
}

}  // namespace
}  // namespace orvanti

int main(int argc, char** argv) { return orvanti::process_main(argc, argv); }
