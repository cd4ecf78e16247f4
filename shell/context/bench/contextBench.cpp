// Figures only, never a pass/fail: lookup time per key, and serving a large script compared with
// a bare BrotliDecoderDecompress of the same stream (the ratio should be close to 1).
#include <benchmark/benchmark.h>
#include <brotli/decode.h>
#include <brotli/encode.h>

#include <string>
#include <vector>

#include "context/appContext.hpp"
#include "context/serving.hpp"
#include "generators/perfectHash.hpp"

namespace orvanti::testdata {
context::AssetTable fixture_asset_table() noexcept;
}

namespace {
using namespace orvanti::context;

void BM_LookupPerKey(benchmark::State& state) {
  const AssetTable t = orvanti::testdata::fixture_asset_table();
  std::vector<std::string> keys;
  for (const AssetEntry& e : t.iterate()) keys.emplace_back(e.key);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.lookup(keys[i]));
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_LookupPerKey);

void BM_LookupMiss(benchmark::State& state) {
  const AssetTable t = orvanti::testdata::fixture_asset_table();
  const std::string key = "/ai-asset-analysis";
  for (auto _ : state) benchmark::DoNotOptimize(t.lookup(key));
}
BENCHMARK(BM_LookupMiss);

// A table holding one large script, built here so the fixture stays small.
struct LargeScript {
  std::vector<std::uint8_t> plain;
  std::vector<std::uint8_t> stream;
  std::vector<AssetEntry> entries;
  std::vector<Displacement> disps;
  AssetTable table;
  SecuritySettings security;

  LargeScript() {
    std::string js;
    for (int i = 0; js.size() < 4'000'000; ++i)
      js += "export function f" + std::to_string(i) + "(a,b){return a*" + std::to_string(i % 97) + "+b;}\n";
    plain.assign(js.begin(), js.end());
    stream.resize(BrotliEncoderMaxCompressedSize(plain.size()));
    std::size_t n = stream.size();
    BrotliEncoderCompress(9, 22, BROTLI_MODE_TEXT, plain.size(), plain.data(), &n, stream.data());
    stream.resize(n);
    const std::vector<std::string> keys = {"/assets/big.js", "/index.html"};
    auto phf = orvanti::assets::find_perfect_hash(keys);
    disps = phf->disps;
    entries.resize(2);
    entries[phf->slot_of_key[0]] = {"/assets/big.js", stream, plain.size()};
    entries[phf->slot_of_key[1]] = {"/index.html", stream, plain.size()};
    table.files = {disps, entries, phf->hash_key};
  }
};
LargeScript& large() {
  static LargeScript s;
  return s;
}

void BM_ServeLargeScript(benchmark::State& state) {
  LargeScript& s = large();
  for (auto _ : state) benchmark::DoNotOptimize(serve_asset(s.table, s.security, "/assets/big.js").body.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.plain.size()));
}
BENCHMARK(BM_ServeLargeScript)->Unit(benchmark::kMillisecond);

void BM_BareBrotliDecompress(benchmark::State& state) {
  LargeScript& s = large();
  std::vector<std::uint8_t> out(s.plain.size());
  for (auto _ : state) {
    std::size_t n = out.size();
    BrotliDecoderDecompress(s.stream.size(), s.stream.data(), &n, out.data());
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.plain.size()));
}
BENCHMARK(BM_BareBrotliDecompress)->Unit(benchmark::kMillisecond);

void BM_ServeEntryPage(benchmark::State& state) {
  const AssetTable t = orvanti::testdata::fixture_asset_table();
  SecuritySettings security;
  security.csp = build_csp_map({"http://ipc.localhost", "http://127.0.0.1:8730", "ws://127.0.0.1:8730",
                                "ws://localhost:8001", "https://challenges.example", "https://cdn.example"});
  for (auto _ : state) benchmark::DoNotOptimize(serve_asset(t, security, "/").body.size());
}
BENCHMARK(BM_ServeEntryPage);

void BM_CommandCheck(benchmark::State& state) {
  const PermissionTable table(build_permission_manifests(), build_resolved_grants());
  for (auto _ : state)
    benchmark::DoNotOptimize(table.check_command("plugin:window|title", "main", "main", RequestOrigin::Local()).allowed);
}
BENCHMARK(BM_CommandCheck);

}  // namespace

BENCHMARK_MAIN();
