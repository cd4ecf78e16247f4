#pragma once
// The application context: the one record the runtime starts from, built once on a thread of
// its own with an 8 MiB stack.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "context/appSettings.hpp"
#include "context/assetTable.hpp"
#include "context/commandCheck.hpp"
#include "context/permissions.hpp"

namespace orvanti::context {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre;
  std::vector<std::string> build;
  bool operator==(const SemVer&) const = default;
};
struct SemVerError {
  std::string message;
};
std::variant<SemVer, SemVerError> parse_semver(std::string_view text);

struct ProductInfo {
  std::string name;
  SemVer version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
};

// RGBA pixels, four bytes a pixel, rows top to bottom.
struct WindowIcon {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct AppContext {
  AppSettings settings;
  ProductInfo package_info;
  std::optional<WindowIcon> default_window_icon;
  PermissionTable permissions;
  AssetTable assets;
};

// Identifier of the application (also the web view's data folder name).
inline constexpr std::string_view kAppIdentifier = "com.orvanti.desktop";

// A fatal failure while the context is built (the equivalent of a panic of the context thread).
struct ContextPanic : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Builds the record in its fixed order from the descriptor `run_app` assembled. Throws
// ContextPanic when a compiled-in value (development server address, version, window label
// pattern) fails to parse.
AppContext build_app_context(AssetTable assets);

// The default window icon of the context. This platform has no executable icon resource, so it
// is always absent; the runtime gives the window the PNG icons of icons/ itself.
std::optional<WindowIcon> load_default_window_icon();

inline constexpr std::size_t kContextThreadStackSize = 8 * 1024 * 1024;  // 8,388,608 bytes
inline constexpr int kContextFailureExitCode = 101;
inline constexpr std::string_view kThreadStartFailure = "unable to create thread with 8MiB stack";
inline constexpr std::string_view kContextPanicLine =
    "the generated application context panicked during its creation";

struct ContextThreadResult {
  std::optional<AppContext> context;  // set when the thread ended normally
  // Otherwise: the one line for standard error and the exit code (101). A panic's own message
  // has already gone to standard error from the context thread.
  std::string failure;
  int exit_code = 0;
};

// Starts the context thread with an explicitly set 8 MiB stack, moves `descriptor` into it, runs
// `build` (build_app_context by default) and waits for it. Never throws.
ContextThreadResult run_context_thread(AssetTable descriptor);
ContextThreadResult run_context_thread(AssetTable descriptor, std::function<AppContext(AssetTable)> build,
                                       std::size_t stack_size = kContextThreadStackSize);

// For run_app: the context built from `descriptor` (the embedded client's table), or the failure
// line written to standard error and the process ended with exit code 101.
AppContext start_app_context_or_exit(AssetTable descriptor);

}  // namespace orvanti::context
