#pragma once
// Search for a hash key and displacement pairs that place every key in its own slot under the
// lookup of context/assetTable.hpp (one pair per five keys or part of five).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "context/assetTable.hpp"

namespace orvanti::assets {

struct PerfectHash {
  std::uint64_t hash_key = 0;
  std::vector<context::Displacement> disps;
  std::vector<std::size_t> slot_of_key;  // slot of keys[i]
};

// Tries hash keys drawn from a fixed-seed generator (so builds are reproducible), or only
// `fixed_key` when given. None when no placement is found.
std::optional<PerfectHash> find_perfect_hash(const std::vector<std::string>& keys,
                                             std::optional<std::uint64_t> fixed_key = std::nullopt,
                                             int max_attempts = 10000);

}  // namespace orvanti::assets
