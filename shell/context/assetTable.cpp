#include "context/assetTable.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace orvanti::context {

std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> dec(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!dec) return std::nullopt;

  std::vector<std::uint8_t> out;
  out.reserve(stream.size());
  std::uint8_t outbuf[kBrotliBufferSize];
  std::size_t pos = 0;
  // The input is fed in 4,096-byte windows, as a reader over the stream would hand it over.
  std::size_t avail_in = 0;
  const std::uint8_t* next_in = nullptr;
  for (;;) {
    if (avail_in == 0 && pos < stream.size()) {
      const std::size_t n = std::min(kBrotliBufferSize, stream.size() - pos);
      next_in = stream.data() + pos;
      avail_in = n;
      pos += n;
    }
    std::size_t avail_out = sizeof outbuf;
    std::uint8_t* next_out = outbuf;
    const BrotliDecoderResult r =
        BrotliDecoderDecompressStream(dec.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
    out.insert(out.end(), outbuf, next_out);
    switch (r) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the end of the stream mean it is not the stream that was stored.
        if (avail_in != 0 || pos != stream.size()) return std::nullopt;
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        if (pos >= stream.size()) return std::nullopt;  // truncated
        break;
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return std::nullopt;
    }
  }
}

std::optional<std::vector<std::uint8_t>> AssetTable::get(std::string_view key) const {
  const AssetEntry* e = lookup(key);
  if (!e) return std::nullopt;
  return brotli_decode(e->bytes);
}

std::vector<PageHash> AssetTable::page_hashes(std::string_view page_key) const {
  std::vector<PageHash> out(script_hashes.begin(), script_hashes.end());
  if (const PageHashEntry* p = pages.find(page_key)) out.insert(out.end(), p->hashes.begin(), p->hashes.end());
  return out;
}

}  // namespace orvanti::context
