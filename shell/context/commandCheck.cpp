#include "context/commandCheck.hpp"

#include <stdexcept>

#include "config/permissions/permissionData.hpp"
#include "context/commandName.hpp"
#include "context/serving.hpp"
#include "context/webUrl.hpp"

namespace orvanti::context {
namespace {

// One pattern element at `p`: its length in the pattern, and whether it admits `c`.
// Precondition: the pattern was validated by compile (every "[" is closed).
struct ClassMatch {
  std::size_t length;
  bool admits;
};

ClassMatch match_class(std::string_view pat, std::size_t p, unsigned char c) noexcept {
  std::size_t i = p + 1;
  bool negate = false;
  if (i < pat.size() && (pat[i] == '!' || pat[i] == '^')) {
    negate = true;
    ++i;
  }
  bool hit = false;
  bool first = true;
  while (i < pat.size() && (pat[i] != ']' || first)) {
    first = false;
    unsigned char lo = static_cast<unsigned char>(pat[i]);
    unsigned char hi = lo;
    if (i + 2 < pat.size() && pat[i + 1] == '-' && pat[i + 2] != ']') {
      hi = static_cast<unsigned char>(pat[i + 2]);
      i += 3;
    } else {
      i += 1;
    }
    if (c >= lo && c <= hi) hit = true;
  }
  if (i >= pat.size()) return {pat.size() - p, false};  // unclosed: never admits
  return {i + 1 - p, hit != negate};
}

bool class_is_closed(std::string_view pat, std::size_t p) noexcept {
  std::size_t i = p + 1;
  if (i < pat.size() && (pat[i] == '!' || pat[i] == '^')) ++i;
  if (i < pat.size() && pat[i] == ']') ++i;  // a leading "]" is a member
  return pat.find(']', i) != std::string_view::npos;
}

bool context_matches(const CommandGrant& g, const RequestOrigin& origin) noexcept {
  if (origin.local) return g.context == ExecutionContext::Local;
  return g.context == ExecutionContext::Remote && g.remote_url && g.remote_url->matches(origin.url);
}

}  // namespace

bool wildcard_match(std::string_view pat, std::string_view text) noexcept {
  // Two-pointer matching with one backtrack point for the last "*": linear in practice and never
  // recursive, so hostile patterns or labels cannot exhaust the stack.
  std::size_t p = 0, t = 0;
  std::size_t star_p = std::string_view::npos, star_t = 0;
  while (t < text.size()) {
    if (p < pat.size() && pat[p] == '*') {
      star_p = ++p;
      star_t = t;
      continue;
    }
    if (p < pat.size()) {
      const unsigned char c = static_cast<unsigned char>(text[t]);
      if (pat[p] == '?') {
        ++p;
        ++t;
        continue;
      }
      if (pat[p] == '[' && class_is_closed(pat, p)) {
        const ClassMatch m = match_class(pat, p, c);
        if (m.admits) {
          p += m.length;
          ++t;
          continue;
        }
      } else if (static_cast<unsigned char>(pat[p]) == c) {
        ++p;
        ++t;
        continue;
      }
    }
    if (star_p == std::string_view::npos) return false;
    p = star_p;
    t = ++star_t;
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

std::optional<LabelPattern> LabelPattern::compile(std::string_view pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '[') {
      if (!class_is_closed(pattern, i)) return std::nullopt;
    }
  }
  LabelPattern p;
  p.text_ = std::string(pattern);
  return p;
}

bool LabelPattern::matches(std::string_view text) const noexcept { return wildcard_match(text_, text); }

bool is_app_page_url(std::string_view url) {
  return url == kAppOrigin || (url.starts_with(kAppOrigin) && url.substr(kAppOrigin.size()).starts_with('/'));
}

RequestOrigin classify_request_origin(std::optional<std::string_view> origin_header,
                                      std::string_view main_frame_url) {
  const bool frame_own = is_app_page_url(main_frame_url);
  if (origin_header && *origin_header == kAppOrigin && frame_own) return RequestOrigin::Local();
  if (!frame_own) return RequestOrigin::Remote(std::string(main_frame_url));
  return RequestOrigin::Remote(origin_header ? std::string(*origin_header) : std::string());
}

std::optional<std::vector<CommandGrant>> ResolvedGrants::find_grants(std::string_view command,
                                                                     std::string_view window,
                                                                     std::string_view webview,
                                                                     const RequestOrigin& origin) const {
  if (auto denied = denied_commands.find(command); denied != denied_commands.end()) {
    for (const CommandGrant& g : denied->second)
      if (context_matches(g, origin)) return std::nullopt;
  }
  auto allowed = allowed_commands.find(command);
  if (allowed == allowed_commands.end()) return std::nullopt;
  std::vector<CommandGrant> out;
  for (const CommandGrant& g : allowed->second) {
    if (!context_matches(g, origin)) continue;
    bool label_ok = false;
    for (const LabelPattern& p : g.webviews) label_ok = label_ok || p.matches(webview);
    for (const LabelPattern& p : g.windows) label_ok = label_ok || p.matches(window);
    if (label_ok) out.push_back(g);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

const ScopeGrant* ResolvedGrants::service_scope(std::string_view service) const noexcept {
  auto it = global_scope.find(service);
  return it == global_scope.end() ? nullptr : &it->second;
}

std::string service_name_of(std::string_view command) {
  if (!command.starts_with(kPluginPrefix)) return "__app-acl__";
  auto parsed = parse_command_name(command);
  return parsed ? parsed->service : std::string();
}

std::string acl_refusal_text(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

std::string url_refusal_text(std::string_view url) { return "Not allowed to open url " + std::string(url); }

ResolvedGrants build_resolved_grants() {
  const config::RawGrants raw = config::resolved_grants();
  auto window = LabelPattern::compile(raw.window);
  if (!window) throw std::runtime_error("invalid window label pattern: " + std::string(raw.window));
  ResolvedGrants grants;
  CommandGrant grant;
  grant.context = ExecutionContext::Local;
  grant.windows = {*window};
  for (std::string_view command : raw.commands) grants.allowed_commands.emplace(std::string(command), std::vector{grant});
  for (const config::RawGlobalScope& s : raw.global_scopes) {
    ScopeGrant sg;
    for (std::string_view e : s.allow) sg.allow.push_back(ScopeValue::from_json_text(e));
    for (std::string_view e : s.deny) sg.deny.push_back(ScopeValue::from_json_text(e));
    grants.global_scope.emplace(std::string(s.service), std::move(sg));
  }
  return grants;
}

CommandCheckResult PermissionTable::check_command(std::string_view command, std::string_view window_label,
                                                  std::string_view webview_label,
                                                  const RequestOrigin& origin) const {
  CommandCheckResult result;
  if (command == kChannelFetchCommand) {
    result.allowed = true;
    return result;
  }
  const bool plugin_command = command.starts_with(kPluginPrefix);
  std::lock_guard lock(*mutex_);
  if (!plugin_command && origin.local && !grants_.has_app_acl) {
    result.allowed = true;
    return result;
  }
  auto found = grants_.find_grants(command, window_label, webview_label, origin);
  if (!found) {
    result.error = acl_refusal_text(command);
    return result;
  }
  result.allowed = true;
  result.grants = std::move(*found);
  if (const ScopeGrant* s = grants_.service_scope(service_name_of(command))) result.service_scope = *s;
  for (const CommandGrant& g : result.grants) {
    if (!g.scope_id) continue;
    if (auto it = grants_.command_scope.find(*g.scope_id); it != grants_.command_scope.end())
      result.command_scopes.push_back(it->second);
  }
  return result;
}

std::variant<UrlToOpen, std::string> check_open_url(const CommandCheckResult& admitted, std::string_view url) {
  std::vector<const ScopeGrant*> scopes;
  for (const ScopeGrant& s : admitted.command_scopes) scopes.push_back(&s);
  if (admitted.service_scope) scopes.push_back(&*admitted.service_scope);
  auto in_scope = [&](std::string_view text) {
    auto pattern_matches = [&](const ScopeValue& entry) {
      const ScopeValue* u = entry.get("url");
      const std::string* pat = u ? u->as_string() : nullptr;
      return pat && wildcard_match(*pat, text);
    };
    for (const ScopeGrant* s : scopes)
      for (const ScopeValue& e : s->deny)
        if (pattern_matches(e)) return false;
    for (const ScopeGrant* s : scopes)
      for (const ScopeValue& e : s->allow)
        if (pattern_matches(e)) return true;
    return false;
  };
  if (!in_scope(url)) return url_refusal_text(url);
  auto read = url_for_handler(url);
  if (auto* handed = std::get_if<std::string>(&read); handed && in_scope(*handed)) return UrlToOpen{std::move(*handed)};
  return url_refusal_text(url);
}

}  // namespace orvanti::context
