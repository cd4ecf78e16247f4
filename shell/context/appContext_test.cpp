/*
 * Checks the built context against literal expected values, then the version parser, then the
 * thread that runs the build. The context tests call build_app_context directly on a fixture asset
 * table, so a ContextPanic there would fail the test itself. The thread tests pass their own build
 * function or stack size to run_context_thread to reach its success, panic and start-failure
 * results. The last two use the embedded table and a death test.
 */
#include "context/appContext.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include "config/settings.hpp"
#include "testSupport.hpp"

namespace orvanti::context {
namespace {

TEST(AppContext, MainWindowSpec) {
  const AppContext ctx = build_app_context(testdata::fixture_asset_table());
  ASSERT_EQ(ctx.settings.windows.size(), 1u);
  const MainWindowSpec& w = ctx.settings.main_window();
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Orvanti");
  EXPECT_EQ(w.width, 1440);
  EXPECT_EQ(w.height, 960);
  EXPECT_EQ(w.minWidth, 900);
  EXPECT_EQ(w.minHeight, 640);
  // These test presence, not value: a maximum size or position set to 0 would fail too.
  EXPECT_FALSE(w.maxWidth);
  EXPECT_FALSE(w.maxHeight);
  EXPECT_FALSE(w.x);
  EXPECT_FALSE(w.y);
  // every other key at the runtime's default
  EXPECT_TRUE(w.create && w.visible && w.focus && w.focusable && w.resizable && w.maximizable && w.minimizable &&
              w.closable && w.decorations && w.shadow && w.dragDropEnabled && w.allowLinkPreview &&
              w.generalAutofillEnabled);
  // One flag that is true fails the whole expression, without telling which one it was.
  EXPECT_FALSE(w.center || w.fullscreen || w.maximized || w.transparent || w.alwaysOnTop || w.alwaysOnBottom ||
               w.skipTaskbar || w.visibleOnAllWorkspaces || w.contentProtected || w.incognito ||
               w.zoomHotkeysEnabled || w.browserExtensionsEnabled || w.useHttpsScheme || w.javascriptDisabled ||
               w.hiddenTitle || w.acceptFirstMouse || w.noRedirectionBitmap || w.disableInputAccessoryView ||
               w.limitNavigationsToAppBoundDomains);
  // For an optional flag such as devtools, even an explicit false counts as set and would fail
  // here.
  EXPECT_FALSE(w.userAgent || w.devtools || w.backgroundColor || w.theme || w.parent || w.proxyUrl ||
               w.dataDirectory || w.additionalBrowserArgs || w.preventOverflow || w.backgroundThrottling ||
               w.windowClassname || w.trafficLightPosition || w.tabbingIdentifier || w.windowEffects ||
               w.dataStoreIdentifier || w.activityName || w.createdByActivityName || w.requestedBySceneIdentifier);
  EXPECT_EQ(w.titleBarStyle, TitleBarStyle::Visible);
  EXPECT_EQ(w.scrollBarStyle, ScrollBarStyle::Default);
  EXPECT_EQ(parse_title_bar_style("OVERLAY"), TitleBarStyle::Overlay);
  EXPECT_EQ(parse_title_bar_style("Transparent"), TitleBarStyle::Transparent);
  // Unknown text falls back to the standard bar instead of reporting an error.
  EXPECT_EQ(parse_title_bar_style("hidden"), TitleBarStyle::Visible);
}

TEST(AppContext, SettingsAndProductInfo) {
  const AppContext ctx = build_app_context(testdata::fixture_asset_table());
  const AppSettings& s = ctx.settings;
  EXPECT_EQ(s.product_name, "Orvanti");
  EXPECT_EQ(s.version, "3.0.19");
  EXPECT_EQ(s.identifier, "com.orvanti.desktop");
  EXPECT_FALSE(s.main_binary_name);
  EXPECT_FALSE(s.schema);
  EXPECT_FALSE(s.app.with_global_bridge_object || s.app.macos_private_api || s.app.remove_unused_commands);
  EXPECT_FALSE(s.security.freeze_prototype);
  // std::get also checks the kind: it throws if the switch holds a list of directive names. The
  // false flag leaves each directive open to extension.
  EXPECT_EQ(std::get<bool>(s.security.csp_modification_disabled), false);
  EXPECT_FALSE(s.security.asset_protocol.enable);
  EXPECT_TRUE(s.security.asset_protocol.scope.empty());
  EXPECT_FALSE(s.security.dev_csp);
  EXPECT_FALSE(s.security.headers);
  EXPECT_TRUE(s.security.capabilities.empty());
  EXPECT_EQ(s.security.pattern, "brownfield");
  EXPECT_EQ(s.security.csp.size(), 8u);
  EXPECT_FALSE(s.tray_icon);
  EXPECT_TRUE(s.plugins.empty());
  EXPECT_EQ(s.build.dev_url.to_string(), "http://localhost:8001/");
  EXPECT_EQ(s.build.frontend_dist, "../dist-client");
  EXPECT_EQ(s.bundle.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                                      "icons/icon.icns", "icons/icon.ico"}));
  EXPECT_EQ(s.bundle.webview_install_mode, WebviewInstallMode::DownloadBootstrapper);
  EXPECT_FALSE(s.bundle.fixed_runtime_path);  // so no browser-folder variable is ever set

  const ProductInfo& p = ctx.package_info;
  EXPECT_EQ(p.name, s.product_name);
  EXPECT_EQ(p.version, (SemVer{3, 0, 19, {}, {}}));
  EXPECT_EQ(p.authors, "Orvanti");
  EXPECT_EQ(p.description, "Orvanti online desktop client");
  EXPECT_EQ(p.package_name, "app");
  EXPECT_FALSE(ctx.default_window_icon);
  // This number has to be updated whenever the set of granted commands grows or shrinks.
  EXPECT_EQ(ctx.permissions.grants().allowed_commands.size(), 98u);
  // Compares addresses, not contents: the context's table must refer to the same entries as a
  // fresh fixture table.
  EXPECT_EQ(ctx.assets.iterate().data(), testdata::fixture_asset_table().iterate().data());
}

TEST(AppContext, ServiceOriginInThePolicy) {
  const AppContext ctx = build_app_context(testdata::fixture_asset_table());
  // The build's service origin as written in its settings, and its WebSocket form by hand.
  std::string http(config::kServerUrl);
  while (http.ends_with('/')) http.pop_back();
  // Has to stop the test here, because without "://" the substr below would be given npos and
  // throw.
  ASSERT_TRUE(http.starts_with("http://") || http.starts_with("https://")) << http;
  // The expected origins are derived without service_origins, so a mistake there cannot hide in
  // both sides. An https scheme becomes wss, http becomes ws, and the text from "://" on is kept.
  struct {
    std::string http, websocket;
  } service{http, (http.starts_with("https://") ? "wss" : "ws") + http.substr(http.find("://"))};
  // For connect-src the position of the two origins is left open; img-src must end with the
  // service origin, and frame-src must hold exactly one source.
  const auto connect = csp_source_list(ctx.settings.security.csp.at("connect-src"));
  EXPECT_NE(std::find(connect.begin(), connect.end(), service.http), connect.end());
  EXPECT_NE(std::find(connect.begin(), connect.end(), service.websocket), connect.end());
  const auto img = csp_source_list(ctx.settings.security.csp.at("img-src"));
  EXPECT_EQ(img.back(), service.http);
  const auto frame = csp_source_list(ctx.settings.security.csp.at("frame-src"));
  EXPECT_EQ(frame, std::vector<std::string>{std::string(config::kBotChallengeOrigin)});
}

TEST(AppContext, TwoBuildsAreEqual) {
  const AppContext a = build_app_context(testdata::fixture_asset_table());
  const AppContext b = build_app_context(testdata::fixture_asset_table());
  EXPECT_EQ(render_csp(a.settings.security.csp).size(), render_csp(b.settings.security.csp).size());
  // at() throws when the second map lacks a directive of the first, which fails the test.
  for (const auto& [k, v] : a.settings.security.csp) EXPECT_EQ(csp_source_list(v), csp_source_list(b.settings.security.csp.at(k)));
  EXPECT_EQ(a.permissions.grants().allowed_commands, b.permissions.grants().allowed_commands);
  EXPECT_EQ(a.package_info.version, b.package_info.version);
}

TEST(SemVer, Parsing) {
  EXPECT_EQ(std::get<SemVer>(parse_semver("3.0.19")), (SemVer{3, 0, 19, {}, {}}));
  // The dash and the plus split this into "1.2.3", "rc.1" and "build.5", and each dot then starts
  // a new identifier.
  EXPECT_EQ(std::get<SemVer>(parse_semver("1.2.3-rc.1+build.5")), (SemVer{1, 2, 3, {"rc", "1"}, {"build", "5"}}));
  // Covers missing and extra numbers, leading zeros, letters, empty parts and overflow; the last
  // entry is 2 to the power of 64, one more than the field can hold.
  for (const char* bad : {"", "3", "3.0", "3.0.19.1", "03.0.1", "3.0.x", "3.0.1-", "3.0.1-01", "3.0.1+", "v3.0.19",
                          "3..1", "18446744073709551616.0.0"})
    EXPECT_TRUE(std::holds_alternative<SemVerError>(parse_semver(bad))) << bad;
}

TEST(ContextThread, BuildsOnAnEightMebibyteStack) {
  std::size_t seen_stack = 0;
  std::string name;
  // Capturing locals by reference works because run_context_thread joins the thread before it
  // returns, so the values are written by the time they are checked.
  ContextThreadResult r = run_context_thread(testdata::fixture_asset_table(), [&](AssetTable assets) {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &seen_stack);
    pthread_attr_destroy(&attr);
    char buf[32] = {};
    pthread_getname_np(pthread_self(), buf, sizeof buf);
    name = buf;
    return build_app_context(assets);
  });
  ASSERT_TRUE(r.context);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(seen_stack, 8'388'608u);
  EXPECT_EQ(name, "app-context-gen");
  EXPECT_EQ(r.context->settings.main_window().label, "main");
}

TEST(ContextThread, PanicEndsWithExitCode101) {
  // Capturing starts before the thread does, since the panic report is written from that thread
  // while the call is still running.
  testing::internal::CaptureStderr();
  // The explicit return type is needed: a body that only throws would be deduced as void and not
  // fit the build function's type.
  ContextThreadResult r = run_context_thread(testdata::fixture_asset_table(), [](AssetTable) -> AppContext {
    throw ContextPanic("called `Result::unwrap()` on an `Err` value: invalid port number");
  });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(r.context);
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.failure, "the generated application context panicked during its creation");
  // Standard error carries the thread's own message; the summary line is only returned in
  // `failure`, and start_app_context_or_exit is what prints it.
  EXPECT_NE(err.find("called `Result::unwrap()` on an `Err` value: invalid port number"), std::string::npos);
}

TEST(ContextThread, ThreadThatCannotStart) {
  // A stack of 4,611,686,018,427,387,904 bytes cannot be mapped, so no thread starts and the build
  // function is not called.
  ContextThreadResult r = run_context_thread(testdata::fixture_asset_table(), &build_app_context,
                                             std::size_t{1} << 62);
  EXPECT_FALSE(r.context);
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.failure, "unable to create thread with 8MiB stack");
}

TEST(ContextThread, StartOrExitWithTheEmbeddedTable) {
  // A failure in this call would end the whole test program with code 101 instead of failing one
  // test.
  const AppContext ctx = start_app_context_or_exit(embedded_asset_table());
  EXPECT_NE(ctx.assets.lookup("/index.html"), nullptr);
}

TEST(ContextThreadDeathTest, OutOfMemoryEndsTheProcess) {
  // This style runs the test program anew for the child, which avoids forking while other threads
  // may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The size is 2 to the power of 60, the number in the expected message. Being volatile, it is
  // not a constant to the compiler, and the write uses the memory, so the allocation is less
  // easily optimized away.
  EXPECT_DEATH(
      {
        volatile std::size_t n = std::size_t{1} << 60;
        char* p = new char[n];
        p[0] = 1;
        delete[] p;
      },
      "memory allocation of 1152921504606846976 bytes failed");
}

}  // namespace
}  // namespace orvanti::context
