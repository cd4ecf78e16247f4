#pragma once
// Helpers shared by the context tests: the fixture table and the files it was made from.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "context/assetTable.hpp"
#include "context/csp.hpp"

namespace orvanti::testdata {
context::AssetTable fixture_asset_table() noexcept;
}

namespace orvanti::test {

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Path key -> bytes of every file below `dir`.
inline std::map<std::string, std::vector<std::uint8_t>> files_of(const std::filesystem::path& dir) {
  std::map<std::string, std::vector<std::uint8_t>> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out["/" + std::filesystem::relative(e.path(), dir).generic_string()] = read_bytes(e.path());
  return out;
}

inline std::string text(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

inline context::CspOrigins test_origins() {
  return {"http://ipc.localhost", "http://127.0.0.1:8730", "ws://127.0.0.1:8730", "ws://localhost:8001",
          "https://challenges.example", "https://cdn.example"};
}

}  // namespace orvanti::test
