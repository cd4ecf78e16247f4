#include "context/assetTable.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace orvanti::context {

std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream, std::size_t size_hint) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> dec(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!dec) return std::nullopt;

  // The decoder keeps what it decodes in its own window, and each piece is taken from there
  // straight into the result: one copy, no bounce buffer. (Asking it to write into a large
  // buffer of ours instead is many times slower.) Without a hint: text compresses some four to
  // eight times.
  std::vector<std::uint8_t> out;
  out.reserve(size_hint ? size_hint : stream.size() * 6);
  std::size_t avail_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  for (;;) {
    std::size_t avail_out = 0;
    const BrotliDecoderResult r = BrotliDecoderDecompressStream(dec.get(), &avail_in, &next_in, &avail_out, nullptr, nullptr);
    std::size_t size = 0;
    while (const std::uint8_t* piece = BrotliDecoderTakeOutput(dec.get(), &size)) {
      if (size == 0) break;
      out.insert(out.end(), piece, piece + size);
    }
    switch (r) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the end of the stream mean it is not the stream that was stored.
        if (avail_in != 0) return std::nullopt;
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // the whole stream was given: it is truncated
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return std::nullopt;
    }
  }
}

std::optional<std::vector<std::uint8_t>> AssetTable::get(std::string_view key) const {
  const AssetEntry* e = lookup(key);
  if (!e) return std::nullopt;
  return brotli_decode(e->bytes, e->decoded_size);
}

std::vector<PageHash> AssetTable::page_hashes(std::string_view page_key) const {
  std::vector<PageHash> out(script_hashes.begin(), script_hashes.end());
  if (const PageHashEntry* p = pages.find(page_key)) out.insert(out.end(), p->hashes.begin(), p->hashes.end());
  return out;
}

}  // namespace orvanti::context
