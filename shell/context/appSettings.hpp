#pragma once
// The compiled-in settings the runtime starts from: one window, the security settings with the
// Content-Security-Policy, and what only the build and packaging steps read.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "context/csp.hpp"
#include "context/url.hpp"

namespace orvanti::context {

enum class TitleBarStyle { Visible, Transparent, Overlay };
// Settings text is read case-insensitively; any unknown text selects the standard bar.
TitleBarStyle parse_title_bar_style(std::string_view text) noexcept;

enum class ScrollBarStyle { Default, FluentOverlay };
enum class BackgroundThrottling { Disabled, Suspend, Throttle };
enum class Theme { Light, Dark };

struct PreventOverflowMargin {
  double width;
  double height;
};
struct Position {
  double x;
  double y;
};
struct Rgba {
  std::uint8_t r, g, b, a;
};

// Every key of the runtime's window settings, by its settings name, at the runtime's default;
// build_app_context gives the window `main` its own title and sizes (shell/config/settings.hpp)
// and keeps the rest, its label and first page too.
struct MainWindowSpec {
  std::string label = "main";
  bool create = true;
  std::string url = "index.html";  // a page of the application, served at its own origin
  std::optional<std::string> userAgent;
  bool dragDropEnabled = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800;
  double height = 600;
  std::optional<double> minWidth;
  std::optional<double> minHeight;
  std::optional<double> maxWidth;
  std::optional<double> maxHeight;
  std::optional<std::variant<bool, PreventOverflowMargin>> preventOverflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title;  // empty: the runtime's own title
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool alwaysOnBottom = false;
  bool alwaysOnTop = false;
  bool visibleOnAllWorkspaces = false;
  bool contentProtected = false;
  bool skipTaskbar = false;
  std::optional<std::string> windowClassname;
  bool noRedirectionBitmap = false;
  std::optional<Theme> theme;
  TitleBarStyle titleBarStyle = TitleBarStyle::Visible;
  std::optional<Position> trafficLightPosition;
  bool hiddenTitle = false;
  bool acceptFirstMouse = false;
  std::optional<std::string> tabbingIdentifier;
  std::optional<std::string> additionalBrowserArgs;
  bool shadow = true;
  std::optional<std::string> windowEffects;  // always absent; no effects record is modelled
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<Url> proxyUrl;
  bool zoomHotkeysEnabled = false;
  bool browserExtensionsEnabled = false;
  bool useHttpsScheme = false;
  std::optional<bool> devtools;
  std::optional<Rgba> backgroundColor;
  std::optional<BackgroundThrottling> backgroundThrottling;
  bool javascriptDisabled = false;
  bool allowLinkPreview = true;
  bool disableInputAccessoryView = false;
  std::optional<std::string> dataDirectory;
  std::optional<std::array<std::uint8_t, 16>> dataStoreIdentifier;
  ScrollBarStyle scrollBarStyle = ScrollBarStyle::Default;
  bool limitNavigationsToAppBoundDomains = false;
  std::optional<std::string> activityName;
  std::optional<std::string> createdByActivityName;
  std::optional<std::string> requestedBySceneIdentifier;
  bool generalAutofillEnabled = true;
};

// Off as a flag lets the runtime extend every directive; on as a flag, or a list of directive
// names, stops it for all or for the listed ones.
using CspModificationSwitch = std::variant<bool, std::vector<std::string>>;

struct AssetProtocolSettings {
  bool enable = false;
  std::vector<std::string> scope;
};

struct SecuritySettings {
  CspDirectiveMap csp;
  std::optional<CspDirectiveMap> dev_csp;
  bool freeze_prototype = false;
  CspModificationSwitch csp_modification_disabled = false;
  AssetProtocolSettings asset_protocol;
  std::string pattern = "brownfield";
  std::vector<std::string> capabilities;
  std::optional<std::map<std::string, std::string>> headers;

  // Whether the runtime may add nonces and hashes to `directive`.
  bool may_extend(std::string_view directive) const noexcept;
};

struct AppSwitches {
  bool with_global_bridge_object = false;  // would put the runtime's global object into every page
  bool macos_private_api = false;
  bool remove_unused_commands = false;
};

struct BuildSettings {
  Url dev_url;                         // the local development server, port 8001, path "/"
  std::string frontend_dist = "../dist-client";
};

enum class WebviewInstallMode { DownloadBootstrapper, EmbedBootstrapper, OfflineInstaller, FixedRuntime, Skip };

struct PackagingSettings {
  std::vector<std::string> icons;
  WebviewInstallMode webview_install_mode = WebviewInstallMode::DownloadBootstrapper;
  std::optional<std::string> fixed_runtime_path;  // only for the fixed-runtime mode
};

struct AppSettings {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::optional<std::string> main_binary_name;
  std::optional<std::string> schema;
  std::vector<MainWindowSpec> windows;  // exactly one: `main`
  SecuritySettings security;
  std::optional<std::string> tray_icon;  // absent: no tray icon
  AppSwitches app;
  BuildSettings build;
  PackagingSettings bundle;
  std::map<std::string, std::string> plugins;  // empty

  const MainWindowSpec& main_window() const { return windows.front(); }
};

}  // namespace orvanti::context
