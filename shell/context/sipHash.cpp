/*
 * Computes keyed SipHash values over byte strings and turns them into slots of a perfect hash
 * table. The message is first absorbed into a four-word state, which the 64-bit and 128-bit
 * functions then finalise in their own ways. Slot lookup takes the 128-bit hash with one
 * compression and three finalisation rounds, and splits it into a bucket choice and two offsets.
 */
#include "context/sipHash.hpp"

#include <bit>
#include <cstring>

namespace orvanti::context {
namespace {

struct State {
  std::uint64_t v0, v1, v2, v3;

  void round() noexcept {
    v0 += v1; v1 = std::rotl(v1, 13); v1 ^= v0; v0 = std::rotl(v0, 32);
    v2 += v3; v3 = std::rotl(v3, 16); v3 ^= v2;
    v0 += v3; v3 = std::rotl(v3, 21); v3 ^= v0;
    v2 += v1; v1 = std::rotl(v1, 17); v1 ^= v2; v2 = std::rotl(v2, 32);
  }
  void rounds(int n) noexcept {
    for (int i = 0; i < n; ++i) round();
  }
  std::uint64_t fold() const noexcept { return v0 ^ v1 ^ v2 ^ v3; }
};

// Assembles bytes by shifting, so host byte order and alignment don't matter. n must not exceed 8,
// and zero yields 0.
std::uint64_t load_le(const std::uint8_t* p, std::size_t n) noexcept {
  std::uint64_t m = 0;
  for (std::size_t i = 0; i < n; ++i) m |= std::uint64_t{p[i]} << (8 * i);
  return m;
}

State compress(int c_rounds, std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> data,
               bool wide) noexcept {
  State s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
          k1 ^ 0x7465646279746573ULL};
  if (wide) s.v1 ^= 0xee;
  const std::size_t n = data.size();
  const std::size_t whole = n & ~std::size_t{7};
  for (std::size_t i = 0; i < whole; i += 8) {
    const std::uint64_t m = load_le(data.data() + i, 8);
    s.v3 ^= m;
    s.rounds(c_rounds);
    s.v0 ^= m;
  }
  // The final block holds the 0 to 7 leftover bytes below the length modulo 256. For 10 bytes, two
  // fill bits 0-15 and the top byte is 10.
  const std::uint64_t last = (std::uint64_t(n) << 56) | load_le(data.data() + whole, n - whole);
  s.v3 ^= last;
  s.rounds(c_rounds);
  s.v0 ^= last;
  return s;
}

}  // namespace

SipHash128 siphash128(int c_rounds, int d_rounds, std::uint64_t k0, std::uint64_t k1,
                      std::span<const std::uint8_t> data) noexcept {
  State s = compress(c_rounds, k0, k1, data, true);
  s.v2 ^= 0xee;
  s.rounds(d_rounds);
  const std::uint64_t h1 = s.fold();
  // The second half continues from the already finalised state, so h1 must be folded before this
  // change.
  s.v1 ^= 0xdd;
  s.rounds(d_rounds);
  return {h1, s.fold()};
}

std::uint64_t siphash64(int c_rounds, int d_rounds, std::uint64_t k0, std::uint64_t k1,
                        std::span<const std::uint8_t> data) noexcept {
  State s = compress(c_rounds, k0, k1, data, false);
  s.v2 ^= 0xff;
  s.rounds(d_rounds);
  return s.fold();
}

SipHash128 siphash13_128(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> data) noexcept {
  return siphash128(1, 3, k0, k1, data);
}

SipHash128 siphash13_128(std::uint64_t k0, std::uint64_t k1, std::string_view data) noexcept {
  return siphash128(1, 3, k0, k1,
                    std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

std::optional<std::size_t> phf_slot(std::span<const Displacement> disps, std::size_t entry_count,
                                    std::uint64_t hash_key, std::string_view key) noexcept {
  // Both sizes are divisors below, so zero must leave here.
  if (disps.empty() || entry_count == 0) return std::nullopt;
  const SipHash128 h = siphash13_128(0, hash_key, key);
  const auto g = static_cast<std::uint32_t>(h.h1 >> 32);
  const auto f1 = static_cast<std::uint32_t>(h.h1);
  const auto f2 = static_cast<std::uint32_t>(h.h2);
  // With 15 pairs, g = 32 picks pair 2; if that is {0, 39} and f2 = 40, mixed is 79, giving slot 7
  // of 72. Unknown keys get a slot too, so callers must compare the stored key.
  const Displacement d = disps[g % disps.size()];
  const std::uint32_t mixed = d.d2 + f1 * d.d1 + f2;  // wraps modulo 2^32 by design
  return mixed % entry_count;
}

}  // namespace orvanti::context
