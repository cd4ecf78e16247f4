#include "context/assetTable.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <set>

#include "context/serving.hpp"
#include "generators/perfectHash.hpp"
#include "testSupport.hpp"

namespace orvanti::context {
namespace {

using test::files_of;

std::vector<std::uint8_t> brotli(const std::vector<std::uint8_t>& in) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(in.size()) + 16);
  std::size_t n = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, in.size(), in.data(), &n, out.data()));
  out.resize(n);
  return out;
}

TEST(GeneratedTable, EveryFileRoundTrips) {
  const AssetTable t = testdata::fixture_asset_table();
  const auto files = files_of(ORVANTI_FIXTURE_DIR);
  ASSERT_EQ(t.iterate().size(), files.size());
  // one displacement pair for every five keys or part of five
  EXPECT_EQ(t.files.disps.size(), (files.size() + 4) / 5);
  for (const auto& [key, bytes] : files) {
    SCOPED_TRACE(key);
    const AssetEntry* e = t.lookup(key);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->key, key);
    EXPECT_EQ(e->decoded_size, bytes.size());
    EXPECT_EQ(t.get(key), bytes);
    // the served bytes of every key equal the file (HTML pages only get their nonces)
    if (!key.ends_with(".html")) {
      const ServedAsset s = serve_asset(t, SecuritySettings{}, key);
      EXPECT_EQ(s.key, key);
      EXPECT_EQ(s.body, bytes);
    }
  }
}

TEST(GeneratedTable, IdenticalFilesShareOneStream) {
  const AssetTable t = testdata::fixture_asset_table();
  const AssetEntry* logo = t.lookup("/logo.png");
  ASSERT_NE(logo, nullptr);
  for (const char* same : {"/favicon.png", "/slogo.png", "/assets/logo-Yb6oAEsz.png"}) {
    const AssetEntry* e = t.lookup(same);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->bytes.data(), logo->bytes.data()) << same;
    EXPECT_EQ(e->bytes.size(), logo->bytes.size());
  }
  EXPECT_EQ(t.lookup("/assets/klinecharts-l0sNRNKZ.js")->bytes.data(),
            t.lookup("/assets/codemirror-l0sNRNKZ.js")->bytes.data());
  EXPECT_EQ(t.get("/assets/codemirror-l0sNRNKZ.js"), std::vector<std::uint8_t>{'\n'});
  std::set<const std::uint8_t*> distinct;
  for (const AssetEntry& e : t.iterate()) distinct.insert(e.bytes.data());
  EXPECT_EQ(distinct.size(), t.iterate().size() - 4);  // 3 duplicates of the logo, 1 of the line break
}

TEST(GeneratedTable, ScriptHashesAreTheSha256OfEachScript) {
  const AssetTable t = testdata::fixture_asset_table();
  // `openssl dgst -sha256 -binary <file> | base64` of the fixture's four scripts, in byte order.
  const std::vector<std::string> expected = {
      "'sha256-0ig+dcIB9Ccw9dQ35Mq+JdlWgIKyTJDAOEndrYbYmO0='",  // assets/web-kyZafzB6.js
      "'sha256-AbpHGcgLb+kRsJGnwFEktk7uzpZOCcBY74+YBdrKVGs='",  // assets/codemirror-l0sNRNKZ.js
      "'sha256-AbpHGcgLb+kRsJGnwFEktk7uzpZOCcBY74+YBdrKVGs='",  // assets/klinecharts-l0sNRNKZ.js, the same bytes
      "'sha256-pKU+ugk4L6RrqqyhkmBoVLOK8jwFAX0CT8caKu6A8Uw='",  // assets/index-BSwcIR2X.js
  };
  std::vector<std::string> got;
  for (const PageHash& h : t.script_hashes) {
    EXPECT_EQ(h.kind, HashKind::Script);
    EXPECT_EQ(h.text.size(), 53u);
    got.emplace_back(h.text);
  }
  EXPECT_EQ(got, expected);
  EXPECT_EQ(got.size(), 4u);  // two equal scripts give two equal hashes
  // page hashes: every script hash, then the page's own (empty) list
  EXPECT_EQ(t.page_hashes("/index.html").size(), 4u);
  EXPECT_EQ(t.page_hashes("/not-a-page.html").size(), 4u);
  ASSERT_NE(t.pages.find("/index.html"), nullptr);
  EXPECT_TRUE(t.pages.find("/index.html")->hashes.empty());
}

TEST(GeneratedTable, EmbeddedTableServesItsFolder) {
  const AssetTable t = embedded_asset_table();
  const auto files = files_of(ORVANTI_EMBEDDED_DIR);
  ASSERT_EQ(t.iterate().size(), files.size());
  for (const auto& [key, bytes] : files) EXPECT_EQ(t.get(key), bytes) << key;
  ASSERT_NE(t.lookup("/index.html"), nullptr);
}

TEST(BrotliDecode, LargeOutputThroughSmallBuffers) {
  std::vector<std::uint8_t> big(300'000);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
  EXPECT_EQ(brotli_decode(brotli(big)), big);
  EXPECT_EQ(brotli_decode(brotli({})), std::vector<std::uint8_t>{});
}

TEST(BrotliDecode, BrokenStreamsGiveNone) {
  std::vector<std::uint8_t> data(50'000, 'a');
  for (std::size_t i = 0; i < data.size(); i += 7) data[i] = static_cast<std::uint8_t>(i);
  const auto good = brotli(data);
  auto truncated = good;
  truncated.resize(good.size() / 2);
  auto trailing = good;
  trailing.push_back(0);
  const std::vector<std::uint8_t> garbage = {0xff, 0xff, 0xff, 0xff, 0x00, 0x12};
  EXPECT_EQ(brotli_decode(truncated), std::nullopt);
  EXPECT_EQ(brotli_decode(trailing), std::nullopt);
  EXPECT_EQ(brotli_decode(garbage), std::nullopt);
  EXPECT_EQ(brotli_decode({}), std::nullopt);
}

// A table whose entry page stream is broken: get answers none and serving falls back, ending
// with asset-not-found rather than a wrong body. The generator refuses to write such a table.
TEST(BrotliDecode, BrokenEntryPageIsNotServed) {
  const std::vector<std::string> keys = {"/index.html", "/app.js"};
  auto phf = assets::find_perfect_hash(keys);
  ASSERT_TRUE(phf);
  const std::vector<std::uint8_t> broken = {0x1b, 0x03, 0x00};
  const std::vector<std::uint8_t> js = brotli({'1', ';'});
  std::vector<AssetEntry> entries(2);
  entries[phf->slot_of_key[0]] = {"/index.html", broken};
  entries[phf->slot_of_key[1]] = {"/app.js", js};
  AssetTable t;
  t.files = {phf->disps, entries, phf->hash_key};
  EXPECT_EQ(t.get("/index.html"), std::nullopt);
  EXPECT_EQ(serve_asset(t, SecuritySettings{}, "/").status, 404);
  EXPECT_EQ(serve_asset(t, SecuritySettings{}, "/app.js").status, 200);
}

TEST(PerfectHashSearch, PlacesEveryKeyInItsOwnSlot) {
  for (std::size_t n : {1u, 2u, 5u, 6u, 72u, 500u}) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < n; ++i) keys.push_back("/assets/file-" + std::to_string(i * 7919) + ".js");
    auto phf = assets::find_perfect_hash(keys);
    ASSERT_TRUE(phf) << n;
    EXPECT_EQ(phf->disps.size(), (n + 4) / 5);
    std::set<std::size_t> slots;
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_EQ(phf_slot(phf->disps, n, phf->hash_key, keys[i]), phf->slot_of_key[i]);
      slots.insert(phf->slot_of_key[i]);
    }
    EXPECT_EQ(slots.size(), n);
  }
}

}  // namespace
}  // namespace orvanti::context
