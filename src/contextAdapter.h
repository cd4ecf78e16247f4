/*
 * Holds the context together with two values derived from it at construction, the window
 * configuration and the frame sources. No method here changes them afterwards, so the accessors
 * can return references, which stay valid as long as the adapter lives.
 */
#pragma once
// Puts the application context behind the runtime's port: the runtime converts, the context decides.
#include "context/appContext.hpp"
#include "context/serving.hpp"
#include "orvanti/runtime/contextPort.h"

namespace orvanti {

class ContextAdapter final : public runtime::ContextPort {
 public:
  explicit ContextAdapter(context::AppContext context);

  const runtime::WindowConfig& window() const override { return window_; }
  const std::string& identifier() const override { return context_.settings.identifier; }
  const std::string& product_name() const override { return context_.settings.product_name; }
  const std::string& version() const override { return context_.settings.version; }
  runtime::ServedResponse serve(std::string_view url_path) const override;
  std::optional<std::string> bridge_command(std::string_view url_path) const override {
    return context::ipc_command_from_path(url_path);
  }
  runtime::CommandDecision check_command(std::string_view command, const runtime::Caller& caller) const override;
  runtime::OpenUrlDecision check_open_url(std::string_view url) const override;
  bool frame_may_load(std::string_view url) const override;

 private:
  // Must stay declared before window_: members are initialised in declaration order, and window_
  // is computed from this one.
  context::AppContext context_;
  runtime::WindowConfig window_;
  std::vector<std::string> frame_sources_;
};

}  // namespace orvanti
