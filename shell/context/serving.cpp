/*
 * Answers a request path with an asset, its content type and, for HTML pages, a
 * Content-Security-Policy with nonces. serve_asset normalises the path to a key, tries that key
 * and then the fallbacks, and bases everything after that on the key that answered, not on the one
 * requested. Exceptions other than std::bad_alloc become status 500. ipc_command_from_path serves
 * bridge requests and shares only percent_decode with the rest. Nothing is kept between calls.
 */
#include "context/serving.hpp"

#include <algorithm>
#include <cstring>

namespace orvanti::context {
namespace {

int hex_value(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ends_with(std::string_view s, std::string_view suffix) noexcept { return s.ends_with(suffix); }

bool starts_with_bytes(std::span<const std::uint8_t> b, std::string_view sig, std::size_t at = 0) noexcept {
  // The size test comes first so that memcmp stays inside the buffer: "WEBP" at 8 needs at least
  // 12 bytes.
  return b.size() >= at + sig.size() && std::memcmp(b.data() + at, sig.data(), sig.size()) == 0;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must exist: "%41" passes with 2 < 3, while "%4" fails with 2 < 2 and is copied
    // as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]);
      const int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        // "%2D" gives 2 * 16 + 13 = 45, a hyphen. Any byte can result, NUL included.
        out.push_back(static_cast<char>(hi * 16 + lo));
        // Together with the loop's own step this skips the whole escape. Decoded text is not
        // decoded again, so "%252F" becomes "%2F".
        i += 2;
        continue;
      }
    }
    // Only the "%" of a malformed escape is copied and the scan resumes right after it, so "%%41"
    // gives "%A".
    out.push_back(text[i]);
  }
  return out;
}

std::string path_key_for_request(std::string_view url_path) {
  if (url_path.ends_with('/')) url_path.remove_suffix(1);
  std::string decoded = percent_decode(url_path);
  std::string_view rest = decoded;
  if (rest.starts_with('/')) rest.remove_prefix(1);
  if (rest.empty()) return "/index.html";
  std::string key;
  key.reserve(rest.size() + 1);
  std::size_t i = 0;
  // With `<=` the last component is handled too. For "a/b" i takes the values 0 and 2, then 4 ends
  // the loop; substr at exactly the size is valid and empty.
  while (i <= rest.size()) {
    std::size_t j = rest.find('/', i);
    if (j == std::string_view::npos) j = rest.size();
    const std::string_view part = rest.substr(i, j - i);
    // ".." is kept as an ordinary component: "/assets/../index.html" stays that key and is not
    // resolved to "/index.html".
    if (!part.empty() && part != ".") {
      key += '/';
      key += part;
    }
    i = j + 1;
  }
  // Reached when every component was dropped, as for "/./".
  if (key.empty()) return "/index.html";
  return key;
}

std::optional<std::string_view> content_type_by_signature(std::span<const std::uint8_t> b) noexcept {
  using namespace std::string_view_literals;
  if (starts_with_bytes(b, "\x89PNG\r\n\x1a\n"sv)) return "image/png";
  if (starts_with_bytes(b, "\xff\xd8\xff"sv)) return "image/jpeg";
  if (starts_with_bytes(b, "GIF87a"sv) || starts_with_bytes(b, "GIF89a"sv)) return "image/gif";
  // RIFF is a container with a length in bytes 4 to 7, so the kind at offset 8 decides. Other
  // kinds match nothing here.
  if (starts_with_bytes(b, "RIFF"sv) && starts_with_bytes(b, "WEBP"sv, 8)) return "image/webp";
  if (starts_with_bytes(b, "RIFF"sv) && starts_with_bytes(b, "WAVE"sv, 8)) return "audio/x-wav";
  if (starts_with_bytes(b, "BM"sv) && b.size() >= 14) return "image/bmp";
  // The sv suffix keeps the full length. A plain literal would end at its first NUL, leaving an
  // empty signature that matches everything.
  if (starts_with_bytes(b, "\x00\x00\x01\x00"sv) && b.size() >= 6) return "image/x-icon";
  if (starts_with_bytes(b, "%PDF-"sv)) return "application/pdf";
  if (starts_with_bytes(b, "wOFF"sv)) return "application/font-woff";
  if (starts_with_bytes(b, "wOF2"sv)) return "application/font-woff";
  if (starts_with_bytes(b, "\x00\x01\x00\x00\x00"sv)) return "application/font-sfnt";
  if (starts_with_bytes(b, "OTTO"sv)) return "application/font-sfnt";
  // The literal is split because "a" is a hex digit and would otherwise be read as part of the
  // escape.
  if (starts_with_bytes(b, "\x00" "asm"sv)) return "application/wasm";
  if (starts_with_bytes(b, "ftyp"sv, 4)) return "video/mp4";
  if (starts_with_bytes(b, "\x1a\x45\xdf\xa3"sv)) return "video/webm";
  if (starts_with_bytes(b, "OggS"sv)) return "audio/ogg";
  if (starts_with_bytes(b, "ID3"sv)) return "audio/mpeg";
  if (starts_with_bytes(b, "\x1f\x8b"sv)) return "application/gzip";
  if (starts_with_bytes(b, "PK\x03\x04"sv)) return "application/zip";
  return std::nullopt;
}

std::string_view content_type_by_extension(std::string_view key) noexcept {
  const auto dot = key.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  const std::string_view ext = key.substr(dot + 1);
  if (ext == "js" || ext == "mjs") return "text/javascript";
  if (ext == "css" || ext == "less" || ext == "sass" || ext == "styl") return "text/css";
  if (ext == "html") return "text/html";
  if (ext == "json") return "application/json";
  if (ext == "jsonld") return "application/ld+json";
  if (ext == "csv") return "text/csv";
  if (ext == "ico") return "image/vnd.microsoft.icon";
  if (ext == "mp4") return "video/mp4";
  if (ext == "rtf") return "application/rtf";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "txt") return "text/plain";
  if (ext == "bin") return "application/octet-stream";
  // An unlisted extension, ".png" included, ends as text/html, while a key without a dot is
  // application/octet-stream. Images other than SVG and ICO therefore depend on their signature.
  return "text/html";
}

std::string content_type_for(std::string_view key, std::span<const std::uint8_t> bytes) {
  if (!ends_with(key, ".svg"))
    if (auto sig = content_type_by_signature(bytes)) return std::string(*sig);
  return std::string(content_type_by_extension(key));
}

std::optional<std::string> ipc_command_from_path(std::string_view url_path) {
  // The prefix is compared before decoding, so an escaped prefix does not match. The bare prefix
  // gives an empty command, not none.
  if (!url_path.starts_with(kIpcPathPrefix)) return std::nullopt;
  return percent_decode(url_path.substr(kIpcPathPrefix.size()));
}

ServedAsset serve_asset(const AssetTable& assets, const SecuritySettings& security, std::string_view url_path) {
  ServedAsset out;
  try {
    const std::string key = path_key_for_request(url_path);
    std::optional<std::vector<std::uint8_t>> bytes = assets.get(key);
    std::string answered = key;
    // Fallbacks in order: "<key>.html", "<key>/index.html", then the entry page.
    for (const std::string& candidate : {key + ".html", key + "/index.html", std::string("/index.html")}) {
      // A direct hit leaves at once with `answered` still equal to `key`. "/docs" otherwise tries
      // "/docs.html", then "/docs/index.html".
      if (bytes) break;
      bytes = assets.get(candidate);
      answered = candidate;
    }
    if (!bytes) {
      out.status = 404;
      // `answered` holds the last candidate by now, so the requested key is reported.
      out.key = key;
      out.content_type = "text/plain";
      const std::string_view msg = "asset not found";
      out.body.assign(msg.begin(), msg.end());
      return out;
    }
    out.key = answered;
    out.content_type = content_type_for(answered, *bytes);
    if (answered.ends_with(".html")) {
      std::vector<std::string> script_hashes, style_hashes;
      for (const PageHash& h : assets.page_hashes(answered))
        (h.kind == HashKind::Script ? script_hashes : style_hashes).emplace_back(h.text);
      PolicyExtension which{security.may_extend("script-src"), security.may_extend("style-src")};
      // The bytes are given away here, so the content type had to be determined before.
      auto page = extend_policy_for_page(security.csp, std::move(*bytes), script_hashes, style_hashes, which);
      // Without nonces the page is not sent at all; only the message goes out.
      if (!page) {
        out.status = 500;
        out.content_type = "text/plain";
        const std::string_view msg = "no nonce could be made";
        out.body.assign(msg.begin(), msg.end());
        return out;
      }
      out.body = std::move(page->body);
      out.content_security_policy = std::move(page->policy);
      out.style_nonces = std::move(page->style_nonces);
      out.script_nonces = std::move(page->script_nonces);
    } else {
      out.body = std::move(*bytes);
    }
    out.status = 200;
  } catch (const std::bad_alloc&) {
    throw;  // out of memory ends the process (see oomHandler.cpp)
  } catch (...) {
    // Clears fields filled before the exception, such as the key or the content type.
    out = ServedAsset{};
    out.status = 500;
    out.content_type = "text/plain";
  }
  return out;
}

}  // namespace orvanti::context
