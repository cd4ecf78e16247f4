#pragma once
// Compiled-in values of the application context. The origins that differ between deployments
// come from the build (buildConfig.hpp); the rest are fixed here.
#include <string_view>

#include "config/buildConfig.hpp"

namespace orvanti::config {

inline constexpr std::string_view kProductName = "Orvanti";
inline constexpr std::string_view kVersion = "3.0.19";
// The window `main`: its title, its initial size and the smallest the user can make it.
inline constexpr std::string_view kWindowTitle = "Orvanti";
inline constexpr double kWindowWidth = 1440;
inline constexpr double kWindowHeight = 960;
inline constexpr double kWindowMinWidth = 900;
inline constexpr double kWindowMinHeight = 640;
inline constexpr std::string_view kAuthors = "Orvanti";
inline constexpr std::string_view kDescription = "Orvanti online desktop client";
inline constexpr std::string_view kPackageName = "app";

// The local development server of the build settings (plain HTTP, port 8001, path "/") and its
// WebSocket origin, which the policy keeps admitting for live reload.
inline constexpr std::string_view kDevServerUrl = "http://localhost:8001/";
inline constexpr std::string_view kDevServerWebSocketOrigin = "ws://localhost:8001";

// The IPC endpoint's plain-HTTP form, admitted by default-src and connect-src. The shell's own
// bridge travels over app://localhost/__ipc/ ('self').
inline constexpr std::string_view kIpcHttpEndpoint = "http://ipc.localhost";

}  // namespace orvanti::config
