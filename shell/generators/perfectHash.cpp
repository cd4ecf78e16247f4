/*
 * Searches for displacement pairs that give each of n keys its own slot in 0..n-1.
 * find_perfect_hash supplies the hash key, either the caller's or the next of a repeatable
 * sequence, and try_key places all keys under it or gives up. Keys fall into buckets by g, and one
 * pair per bucket then spreads its members by f1 and f2.
 */
#include "perfectHash.hpp"

#include <algorithm>
#include <numeric>

namespace orvanti::assets {
namespace {

struct Hashes {
  std::uint32_t g, f1, f2;
};

Hashes hashes_of(std::uint64_t key, const std::string& text) {
  const context::SipHash128 h = context::siphash13_128(0, key, text);
  return {static_cast<std::uint32_t>(h.h1 >> 32), static_cast<std::uint32_t>(h.h1), static_cast<std::uint32_t>(h.h2)};
}

std::optional<PerfectHash> try_key(const std::vector<std::string>& keys, std::uint64_t hash_key) {
  const std::size_t n = keys.size();
  // Rounded up, so 11 keys give 3 buckets and a single key still gives one to divide by.
  const std::size_t buckets_len = (n + 4) / 5;
  std::vector<Hashes> hashes;
  hashes.reserve(n);
  for (const auto& k : keys) hashes.push_back(hashes_of(hash_key, k));

  std::vector<std::vector<std::size_t>> buckets(buckets_len);
  for (std::size_t i = 0; i < n; ++i) buckets[hashes[i].g % buckets_len].push_back(i);
  std::vector<std::size_t> order(buckets_len);
  std::iota(order.begin(), order.end(), 0);
  // The fullest buckets go first, while most slots are free; the stable sort keeps ties in a
  // repeatable order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

  PerfectHash out;
  out.hash_key = hash_key;
  out.disps.assign(buckets_len, {0, 0});
  out.slot_of_key.assign(n, 0);
  std::vector<std::optional<std::size_t>> taken(n);
  // Slots tried for the current bucket carry the current generation, so trying a pair needs
  // no clearing.
  std::vector<std::uint64_t> try_gen(n, 0);
  std::uint64_t generation = 0;
  std::vector<std::size_t> slots;

  for (std::size_t b : order) {
    const auto& members = buckets[b];
    if (members.empty()) continue;
    bool placed = false;
    for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
      for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
        // Counts from 1, so the initial zeros in try_gen match no attempt.
        ++generation;
        slots.clear();
        bool ok = true;
        for (std::size_t k : members) {
          // Wraps at 32 bits. With n = 7 and the pair (2, 3), f1 = 10 and f2 = 5 give 28, slot 0.
          const std::uint32_t mixed = d2 + hashes[k].f1 * d1 + hashes[k].f2;
          const std::size_t slot = mixed % n;
          // The second test catches two members of this bucket meeting in one slot. Equal keys
          // always do, so a list with duplicates is never placed.
          if (taken[slot] || try_gen[slot] == generation) {
            ok = false;
            break;
          }
          try_gen[slot] = generation;
          slots.push_back(slot);
        }
        if (!ok) continue;
        // Recorded only once every member fits, so a failed pair leaves taken unchanged.
        out.disps[b] = {d1, d2};
        for (std::size_t i = 0; i < members.size(); ++i) {
          taken[slots[i]] = members[i];
          out.slot_of_key[members[i]] = slots[i];
        }
        placed = true;
      }
    }
    if (!placed) return std::nullopt;
  }
  return out;
}

}  // namespace

std::optional<PerfectHash> find_perfect_hash(const std::vector<std::string>& keys,
                                             std::optional<std::uint64_t> fixed_key, int max_attempts) {
  if (keys.empty()) return std::nullopt;
  // A fixed key gets one try, and max_attempts plays no part.
  if (fixed_key) return try_key(keys, *fixed_key);
  // splitmix64 from a fixed seed
  std::uint64_t state = 0x5eed0f0a55e75ULL;
  for (int attempt = 0; attempt < max_attempts; ++attempt) {
    state += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    if (auto found = try_key(keys, z)) return found;
  }
  return std::nullopt;
}

}  // namespace orvanti::assets
