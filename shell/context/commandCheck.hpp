#pragma once
// The resolved grants and the check every bridge request passes before its command runs.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "context/permissions.hpp"

namespace orvanti::context {

// Shell-style wildcard label/URL pattern: "*" any run (including "/"), "?" one character,
// "[...]" a class ("[!...]" negated); matched case-sensitively against the whole text.
class LabelPattern {
 public:
  static std::optional<LabelPattern> compile(std::string_view pattern);
  bool matches(std::string_view text) const noexcept;
  const std::string& text() const noexcept { return text_; }
  bool operator==(const LabelPattern& o) const { return text_ == o.text_; }

 private:
  std::string text_;
};
bool wildcard_match(std::string_view pattern, std::string_view text) noexcept;

enum class ExecutionContext { Local, Remote };

struct CommandGrant {
  ExecutionContext context = ExecutionContext::Local;
  std::optional<LabelPattern> remote_url;  // for a remote grant: the page URL pattern
  std::vector<LabelPattern> windows;
  std::vector<LabelPattern> webviews;
  std::optional<std::uint64_t> scope_id;
  bool operator==(const CommandGrant&) const = default;
};

struct ScopeGrant {
  std::vector<ScopeValue> allow;
  std::vector<ScopeValue> deny;
  bool operator==(const ScopeGrant&) const = default;
};

// Who sent a request is decided by the shell: local for a page of the application's own origin.
struct RequestOrigin {
  bool local = true;
  std::string url;  // the page URL of a remote request
  static RequestOrigin Local() { return {true, {}}; }
  static RequestOrigin Remote(std::string page_url) { return {false, std::move(page_url)}; }
};

// Whether `url` is a page of the application's own origin (app://localhost, or a path on it).
bool is_app_page_url(std::string_view url);

// Local exactly when the request's Origin header is "app://localhost" and the main frame shows a
// page of that origin; otherwise remote with the main frame's URL.
RequestOrigin classify_request_origin(std::optional<std::string_view> origin_header,
                                      std::string_view main_frame_url);

struct ResolvedGrants {
  OrderedMap<std::vector<CommandGrant>> allowed_commands;
  OrderedMap<std::vector<CommandGrant>> denied_commands;
  std::map<std::uint64_t, ScopeGrant> command_scope;
  OrderedMap<ScopeGrant> global_scope;
  bool has_app_acl = false;

  // The grants admitting the request, in list order, or none (refusal).
  std::optional<std::vector<CommandGrant>> find_grants(std::string_view command, std::string_view window,
                                                       std::string_view webview,
                                                       const RequestOrigin& origin) const;
  const ScopeGrant* service_scope(std::string_view service) const noexcept;
};

// The grants compiled from shell/config/permissions/grants.json (98 commands for `main`).
// Throws std::runtime_error when a window pattern does not compile.
ResolvedGrants build_resolved_grants();

// "plugin:opener|open_url" -> "opener"; a name without "plugin:" -> "__app-acl__"; a malformed
// "plugin:" name -> "".
std::string service_name_of(std::string_view command);

std::string acl_refusal_text(std::string_view command);   // "Command <name> not allowed by ACL"
std::string url_refusal_text(std::string_view url);       // "Not allowed to open url <url>"

struct CommandCheckResult {
  bool allowed = false;
  std::vector<CommandGrant> grants;          // copies of the admitting grants
  std::optional<ScopeGrant> service_scope;   // copy of the command's service scope, if any
  std::vector<ScopeGrant> command_scopes;    // copies of the scopes the grants name
  std::string error;                         // refusal text when not allowed
};

// The manifests (descriptions) and the resolved grants (what is in force), behind a lock held
// only for one lookup.
class PermissionTable {
 public:
  PermissionTable() : mutex_(std::make_unique<std::mutex>()) {}
  PermissionTable(ManifestMap manifests, ResolvedGrants grants)
      : manifests_(std::move(manifests)), grants_(std::move(grants)), mutex_(std::make_unique<std::mutex>()) {}

  // The check of one bridge request. Commands not beginning with "plugin:" are checked only for
  // remote origins (there is no application command here); the streaming-channel fetch command
  // of the runtime is exempt.
  CommandCheckResult check_command(std::string_view command, std::string_view window_label,
                                   std::string_view webview_label, const RequestOrigin& origin) const;

  const ManifestMap& manifests() const noexcept { return manifests_; }
  const ResolvedGrants& grants() const noexcept { return grants_; }

 private:
  ManifestMap manifests_;
  ResolvedGrants grants_;
  std::unique_ptr<std::mutex> mutex_;
};

inline constexpr std::string_view kChannelFetchCommand = "plugin:__ORVANTI_CHANNEL__|fetch";

// What the opener hands to the system's handler for an admitted address: the address as a
// browser reads it and writes it out again (url_for_handler), never the page's own text.
struct UrlToOpen {
  std::string url;
};

// The opener's URL rule for "plugin:opener|open_url": refused when a deny "url" pattern matches,
// unless an allow "url" pattern matches the whole URL, and when the address cannot be read for
// the handler (url_for_handler); the address as read must pass the patterns too. Returns the
// address to hand on, otherwise "Not allowed to open url <url>" with the URL as it was given.
std::variant<UrlToOpen, std::string> check_open_url(const CommandCheckResult& admitted, std::string_view url);

}  // namespace orvanti::context
