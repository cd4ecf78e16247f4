#pragma once
// The embedded web client: Brotli streams under their URL path keys, found through a
// compress-hash-displace perfect-hash map, plus the script hashes the entry page's policy admits.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace orvanti::context {

// SipHash-1-3 with 128-bit output: one compression round per 8-byte word, three finalisation
// rounds for each output half.
struct SipHash128 {
  std::uint64_t h1;
  std::uint64_t h2;
};
SipHash128 siphash13_128(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> data) noexcept;
SipHash128 siphash13_128(std::uint64_t k0, std::uint64_t k1, std::string_view data) noexcept;

struct Displacement {
  std::uint32_t d1;
  std::uint32_t d2;
};

// Slot of a key in a map of `entry_count` entries, or none when the map has no displacements.
// One SipHash over the key's bytes (first key half 0, second half `hash_key`), no allocation.
std::optional<std::size_t> phf_slot(std::span<const Displacement> disps, std::size_t entry_count,
                                    std::uint64_t hash_key, std::string_view key) noexcept;

struct AssetEntry {
  std::string_view key;                 // "/assets/index-BSwcIR2X.js", "/index.html"
  std::span<const std::uint8_t> bytes;  // one complete Brotli stream (22-bit window)
  std::size_t decoded_size = 0;         // its decoded length: the room the decoder reserves
};

enum class HashKind { Script, Style };

struct PageHash {
  HashKind kind;
  std::string_view text;  // "'sha256-<base64>'"
};

struct PageHashEntry {
  std::string_view key;
  std::span<const PageHash> hashes;
};

template <class Entry>
struct PhfMap {
  std::span<const Displacement> disps;
  std::span<const Entry> entries;
  std::uint64_t hash_key = 0;

  const Entry* find(std::string_view key) const noexcept {
    auto slot = phf_slot(disps, entries.size(), hash_key, key);
    if (!slot) return nullptr;
    const Entry& e = entries[*slot];
    return e.key == key ? &e : nullptr;
  }
};

// The asset descriptor: file map, script hashes and the page-hash map; it only refers to
// constant data of the executable, so copies are cheap.
struct AssetTable {
  PhfMap<AssetEntry> files;
  std::span<const PageHash> script_hashes;
  PhfMap<PageHashEntry> pages;

  // The asset-provider operations.
  void setup() const noexcept {}
  const AssetEntry* lookup(std::string_view key) const noexcept { return files.find(key); }
  // Decompressed bytes, or none for a missing key or a stream that does not decode.
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;
  std::span<const AssetEntry> iterate() const noexcept { return files.entries; }
  // Every script hash, then the page's own list when the page-hash map holds the key.
  std::vector<PageHash> page_hashes(std::string_view page_key) const;
};

inline constexpr std::size_t kBrotliBufferSize = 4096;

// Streaming decode with 4,096-byte input and output buffers into a buffer that starts at the
// compressed size; none when the stream is malformed or truncated.
std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream, std::size_t size_hint = 0);

// The table generated from DIST_CLIENT_DIR (or from the placeholder client when that folder was
// missing at configure time; see shell/config/CMakeLists.txt).
AssetTable embedded_asset_table() noexcept;

}  // namespace orvanti::context
