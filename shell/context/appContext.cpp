/*
 * Assembles the application context from compiled-in values and does so on a dedicated thread.
 * start_app_context_or_exit calls run_context_thread, which hands a heap-held job to
 * context_thread_main; that calls the build function and leaves either a context or a panic mark
 * in the job. A compiled-in value that fails to parse surfaces as ContextPanic, which the thread
 * reports on standard error. The job needs no lock, because the starting thread reads it again
 * only after the join.
 */
#include "context/appContext.hpp"

#include <pthread.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "config/buildConfig.hpp"
#include "config/settings.hpp"

namespace orvanti::context {
namespace {

// Moves the value out, or throws the error's message as a ContextPanic, so a bad constant stops
// the build at that step.
template <class T, class E>
T unwrap(std::variant<T, E> result) {
  if (auto* err = std::get_if<E>(&result))
    throw ContextPanic("called `Result::unwrap()` on an `Err` value: " + err->message);
  return std::get<T>(std::move(result));
}

// Takes decimal digits without a leading zero: "0" passes, "03" does not. from_chars reports
// overflow, so 18446744073709551616, one past the largest 64-bit value, is refused as well.
bool parse_number(std::string_view s, std::uint64_t& out) {
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc{} && p == s.data() + s.size();
}

// Walks the dot-separated parts: "rc.1" yields "rc", then "1". A trailing dot leaves an empty last
// part, which fails. After a failure `out` may hold the earlier parts, so the caller has to
// discard it.
bool split_identifiers(std::string_view s, bool numeric_rule, std::vector<std::string>& out) {
  if (s.empty()) return false;
  std::size_t i = 0;
  while (true) {
    const std::size_t dot = s.find('.', i);
    const std::string_view part = s.substr(i, dot == std::string_view::npos ? std::string_view::npos : dot - i);
    if (part.empty()) return false;
    bool all_digits = true;
    for (char c : part) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
      all_digits = all_digits && std::isdigit(static_cast<unsigned char>(c));
    }
    // With the numeric rule on, "01" fails but "0a" passes, since it is not all digits.
    if (numeric_rule && all_digits && part.size() > 1 && part[0] == '0') return false;
    out.emplace_back(part);
    if (dot == std::string_view::npos) return true;
    i = dot + 1;
  }
}

// Owned by run_context_thread, which must keep it alive until the join: the thread holds a raw
// pointer to it.
struct ThreadJob {
  AssetTable descriptor;
  std::function<AppContext(AssetTable)> build;
  std::optional<AppContext> result;
  bool panicked = false;
};

// Fifteen characters, the longest thread name Linux accepts; with a longer one pthread_setname_np
// fails.
constexpr const char* kContextThreadName = "app-context-gen";

// The thread's own panic report on standard error; the job then holds no context.
void panic(ThreadJob& job, const char* message) {
  std::fprintf(stderr, "thread '%s' panicked at shell/context/appContext.cpp:\n%s\n", kContextThreadName, message);
  job.result.reset();
  job.panicked = true;
}

void* context_thread_main(void* arg) {
  auto* job = static_cast<ThreadJob*>(arg);
  pthread_setname_np(pthread_self(), kContextThreadName);
  // An exception leaving a thread's start function would terminate the process, so both handlers
  // turn it into a panic mark.
  try {
    job->result.emplace(job->build(std::move(job->descriptor)));
  } catch (const std::exception& e) {
    panic(*job, e.what());
  } catch (...) {
    panic(*job, "Box<dyn Any>");
  }
  return nullptr;
}

}  // namespace

std::variant<SemVer, SemVerError> parse_semver(std::string_view text) {
  SemVer v;
  std::string_view core = text;
  std::string_view pre, build;
  bool has_pre = false, has_build = false;
  // The plus is cut off before the dash is sought because build metadata may contain dashes: in
  // "1.0.0+a-b" the dash must not start a pre-release.
  if (const auto plus = core.find('+'); plus != std::string_view::npos) {
    build = core.substr(plus + 1);
    core = core.substr(0, plus);
    has_build = true;
  }
  if (const auto dash = core.find('-'); dash != std::string_view::npos) {
    pre = core.substr(dash + 1);
    core = core.substr(0, dash);
    has_pre = true;
  }
  std::uint64_t* parts[3] = {&v.major, &v.minor, &v.patch};
  std::size_t i = 0;
  for (int n = 0; n < 3; ++n) {
    const std::size_t dot = core.find('.', i);
    if ((n < 2) == (dot == std::string_view::npos)) return SemVerError{"unexpected end of input while parsing version"};
    const std::string_view part = core.substr(i, n < 2 ? dot - i : std::string_view::npos);
    if (!parse_number(part, *parts[n])) return SemVerError{"invalid version number in \"" + std::string(text) + "\""};
    i = dot + 1;
  }
  // The flags tell an absent part from an empty one: "3.0.1-" sets has_pre with empty text, which
  // split_identifiers refuses.
  if (has_pre && !split_identifiers(pre, true, v.pre)) return SemVerError{"invalid pre-release identifier"};
  if (has_build && !split_identifiers(build, false, v.build)) return SemVerError{"invalid build metadata"};
  return v;
}

std::optional<WindowIcon> load_default_window_icon() {
  // This platform has no executable icon resource; the runtime gives the window the icons of
  // icons/ itself, so the context holds none.
  return std::nullopt;
}

AppContext build_app_context(AssetTable assets) {
  // 1. product name, version text, identifier
  std::string product_name(config::kProductName);
  std::string version_text(config::kVersion);
  std::string identifier(kAppIdentifier);

  // 2. the window: `main` keeps the runtime's label and first page, with a title and sizes of its own
  MainWindowSpec window;
  window.title = std::string(config::kWindowTitle);
  window.width = config::kWindowWidth;
  window.height = config::kWindowHeight;
  window.minWidth = config::kWindowMinWidth;
  window.minHeight = config::kWindowMinHeight;

  // 3. the policy
  const ServiceOrigins service = unwrap(service_origins(config::kServerUrl));
  // These go by position, and several are plain strings, so two swapped values would still
  // compile.
  CspOrigins origins{std::string(config::kIpcHttpEndpoint), service.http,  service.websocket,
                     std::string(config::kDevServerWebSocketOrigin), std::string(config::kBotChallengeOrigin),
                     std::string(config::kScriptCdnOrigin)};
  CspDirectiveMap csp = build_csp_map(origins);

  // 4. security settings and the window list
  SecuritySettings security;
  security.csp = std::move(csp);
  std::vector<MainWindowSpec> windows;
  // main_window() returns the front of this list, so the list must not stay empty.
  windows.push_back(std::move(window));

  // 5. build settings
  BuildSettings build{unwrap(parse_url(config::kDevServerUrl)), "../dist-client"};

  // 6. packaging settings
  PackagingSettings bundle;
  bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico"};
  bundle.webview_install_mode = WebviewInstallMode::DownloadBootstrapper;

  // 7. service settings, then the settings record
  AppSettings settings;
  settings.plugins = {};
  settings.product_name = std::move(product_name);
  settings.version = std::move(version_text);
  settings.identifier = std::move(identifier);
  settings.windows = std::move(windows);
  settings.security = std::move(security);
  settings.build = std::move(build);
  settings.bundle = std::move(bundle);

  // 8. the asset source keeps its own copy of the descriptor
  AssetTable asset_source = assets;
  asset_source.setup();

  // 9. default window icon
  std::optional<WindowIcon> icon = load_default_window_icon();

  // 10. product information
  ProductInfo info;
  // Read from the constants again, because the local strings were moved into the settings above.
  info.name = std::string(config::kProductName);
  info.version = unwrap(parse_semver(std::string(config::kVersion)));
  // The next three are views, valid for the context's whole life because they point at string
  // literals.
  info.authors = config::kAuthors;
  info.description = config::kDescription;
  info.package_name = config::kPackageName;

  // 11-13. manifests, resolved grants, the permission table
  ManifestMap manifests = build_permission_manifests();
  ResolvedGrants grants;
  // Gives a failure of the grants the same exception type and message prefix that unwrap uses.
  try {
    grants = build_resolved_grants();
  } catch (const std::runtime_error& e) {
    throw ContextPanic(std::string("called `Result::unwrap()` on an `Err` value: ") + e.what());
  }

  // 14. the record
  return AppContext{std::move(settings), std::move(info), std::move(icon),
                    PermissionTable(std::move(manifests), std::move(grants)), std::move(asset_source)};
}

ContextThreadResult run_context_thread(AssetTable descriptor) {
  return run_context_thread(std::move(descriptor), &build_app_context);
}

ContextThreadResult run_context_thread(AssetTable descriptor, std::function<AppContext(AssetTable)> build,
                                       std::size_t stack_size) {
  ContextThreadResult out;
  auto fail = [&](std::string_view line) {
    out.context.reset();
    out.failure = std::string(line);
    out.exit_code = kContextFailureExitCode;
    return std::move(out);
  };
  try {
    // Kept inside the try so that a failed allocation is returned as a start failure. Exceptions
    // from `build` do not arrive here; the thread catches them itself.
    auto job = std::make_unique<ThreadJob>(ThreadJob{std::move(descriptor), std::move(build), std::nullopt, false});
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return fail(kThreadStartFailure);
    pthread_t thread;
    // A refused stack size skips pthread_create. The attributes are destroyed on either path, and
    // without a thread the job is simply freed by its owner.
    const bool started = pthread_attr_setstacksize(&attr, stack_size) == 0 &&
                         pthread_create(&thread, &attr, &context_thread_main, job.get()) == 0;
    pthread_attr_destroy(&attr);
    if (!started) return fail(kThreadStartFailure);
    // Waiting here makes the thread's writes to the job visible and ends its use of the pointer.
    pthread_join(thread, nullptr);
    if (job->panicked || !job->result) return fail(kContextPanicLine);
    out.context = std::move(job->result);
    out.exit_code = 0;
    return out;
  } catch (const std::exception&) {
    return fail(kThreadStartFailure);
  }
}

AppContext start_app_context_or_exit(AssetTable descriptor) {
  ContextThreadResult r = run_context_thread(std::move(descriptor));
  if (!r.context) {
    std::fprintf(stderr, "%s\n", r.failure.c_str());
    std::fflush(stderr);
    std::exit(r.exit_code);
  }
  return std::move(*r.context);
}

}  // namespace orvanti::context
