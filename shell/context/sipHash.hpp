#pragma once
// SipHash with configurable compression/finalisation rounds and 128-bit output; the asset
// table uses SipHash-1-3.
#include <cstdint>
#include <span>

#include "context/assetTable.hpp"

namespace orvanti::context {

SipHash128 siphash128(int c_rounds, int d_rounds, std::uint64_t k0, std::uint64_t k1,
                      std::span<const std::uint8_t> data) noexcept;
std::uint64_t siphash64(int c_rounds, int d_rounds, std::uint64_t k0, std::uint64_t k1,
                        std::span<const std::uint8_t> data) noexcept;

}  // namespace orvanti::context
