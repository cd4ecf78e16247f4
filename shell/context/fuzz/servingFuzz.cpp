// Request paths of any bytes: serving must answer without crashing or reading outside the table.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "context/serving.hpp"

namespace orvanti::testdata {
orvanti::context::AssetTable fixture_asset_table() noexcept;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvanti::context;
  static const AssetTable table = orvanti::testdata::fixture_asset_table();
  static const SecuritySettings security = [] {
    SecuritySettings s;
    s.csp = build_csp_map({"http://ipc.localhost", "http://127.0.0.1:8730", "ws://127.0.0.1:8730",
                           "ws://localhost:8001", "https://challenges.example", "https://cdn.example"});
    return s;
  }();
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const ServedAsset a = serve_asset(table, security, path);
  // Every path ends at an entry: the fixture has an entry page.
  if (a.status != 200 || a.key.empty()) std::abort();
  (void)ipc_command_from_path(path);
  return 0;
}
