/*
 * Builds the page policy as a keyed hash map of directives and, for a response, derives an
 * extended copy whose nonces match those written into the page body. build_csp_map turns the
 * directive list into the shared map; extend_policy_for_page copies that map, rewrites the page,
 * merges the new nonces and hashes into the copy and renders it. The nonces and the hash keys draw
 * on the same random helper, but failure differs: without random bytes no page is returned, while
 * the hash keys fall back to constants.
 */
#include "context/csp.hpp"

#include <openssl/rand.h>
#include <sys/random.h>

#include <algorithm>
#include <cstring>

#include "context/assetTable.hpp"

namespace orvanti::context {
namespace {

// Runs of spaces, and spaces at either end, yield no empty entries: " a  b " gives "a" and "b".
// Tabs and line breaks don't separate.
std::vector<std::string> split_spaces(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

bool random_bytes(void* out, std::size_t n) {
  if (RAND_bytes(static_cast<unsigned char*>(out), static_cast<int>(n)) == 1) return true;
  // The kernel's generator is the same source OpenSSL seeds from.
  auto* p = static_cast<unsigned char*>(out);
  // The fallback fills the buffer from its start. getrandom may deliver fewer bytes than asked or
  // fail with -1, so progress is counted and the attempts are bounded.
  std::size_t got = 0;
  for (int tries = 0; got < n && tries < 8; ++tries) {
    const ssize_t r = getrandom(p + got, n - got, 0);
    if (r > 0) got += static_cast<std::size_t>(r);
  }
  return got == n;
}

// Replaces each occurrence of `placeholder` with its own fresh nonce.
bool replace_with_nonces(std::vector<std::uint8_t>& page, std::string_view placeholder,
                         std::vector<std::string>& nonces) {
  // The result is built aside, so a failed nonce leaves `page` as it was. The placeholder must not
  // be empty: an empty needle matches without advancing, and the loop would never end.
  std::vector<std::uint8_t> out;
  const auto* needle = reinterpret_cast<const std::uint8_t*>(placeholder.data());
  auto it = page.begin();
  bool any = false;
  for (;;) {
    auto hit = std::search(it, page.end(), needle, needle + placeholder.size());
    if (hit == page.end()) break;
    // The page's size is enough: a nonce has at most 20 digits, fewer than either placeholder has
    // characters.
    if (!any) out.reserve(page.size());
    any = true;
    auto nonce = fresh_nonce();
    if (!nonce) return false;
    out.insert(out.end(), it, hit);
    out.insert(out.end(), nonce->begin(), nonce->end());
    nonces.push_back(std::move(*nonce));
    it = hit + static_cast<std::ptrdiff_t>(placeholder.size());
  }
  if (any) {
    out.insert(out.end(), it, page.end());
    page = std::move(out);
  }
  return true;
}

void extend_directive(CspDirectiveMap& map, const std::string& name, const std::vector<std::string>& nonces,
                      const std::vector<std::string>& hashes) {
  // With nothing to add, a missing directive must stay missing; creating it with just 'self' would
  // tighten the policy.
  if (nonces.empty() && hashes.empty()) return;
  std::vector<std::string> sources;
  if (auto found = map.find(name); found != map.end()) sources = csp_source_list(found->second);
  if (std::find(sources.begin(), sources.end(), "'self'") == sources.end()) sources.emplace_back("'self'");
  for (const auto& n : nonces) sources.push_back("'nonce-" + n + "'");
  for (const auto& h : hashes) sources.push_back(h);
  // Stores the list form even where the directive was one text: "'self' 'unsafe-inline'" with
  // nonce 7 becomes the three entries 'self', 'unsafe-inline' and 'nonce-7'.
  map.insert_or_assign(name, std::move(sources));
}

}  // namespace

std::vector<std::string> csp_source_list(const CspSources& sources) {
  if (const auto* text = std::get_if<std::string>(&sources)) return split_spaces(*text);
  return std::get<std::vector<std::string>>(sources);
}

std::size_t SeededStringHash::operator()(const std::string& s) const noexcept {
  return static_cast<std::size_t>(siphash13_128(k0, k1, s).h1);
}

SeededStringHash thread_hash_keys() {
  thread_local const SeededStringHash keys = [] {
    SeededStringHash k;
    std::uint64_t words[2] = {0x243f6a8885a308d3ULL, 0x13198a2e03707344ULL};
    (void)random_bytes(words, sizeof words);  // a fixed seed only changes iteration order
    k.k0 = words[0];
    k.k1 = words[1];
    return k;
  }();
  return keys;
}

// Origins are pasted in unescaped, so each must be a single source without spaces or semicolons,
// which separate sources and directives.
std::vector<std::pair<std::string, CspSources>> csp_directives(const CspOrigins& o) {
  return {
      {"connect-src",
       std::string("'self' ipc: " + o.ipc_http + " " + o.service_http + " " + o.service_ws + " https: wss: " +
                   o.dev_ws)},
      {"default-src", std::string("'self' ipc: " + o.ipc_http)},
      {"font-src", std::string("'self' data: https:")},
      {"frame-src", std::string(o.bot_challenge)},
      {"img-src", std::string("'self' data: blob: https: " + o.service_http)},
      {"script-src",
       std::string("'self' 'unsafe-eval' 'wasm-unsafe-eval' " + o.script_cdn + " " + o.bot_challenge)},
      {"style-src", std::string("'self' 'unsafe-inline'")},
      {"worker-src", std::string("'self' blob:")},
  };
}

CspDirectiveMap build_csp_map(const CspOrigins& origins) {
  // The keys travel with the map as its hasher, so copies made on other threads still find their
  // entries.
  CspDirectiveMap map(0, thread_hash_keys());
  for (auto& [name, sources] : csp_directives(origins)) map.emplace(std::move(name), std::move(sources));
  return map;
}

std::string render_csp(const CspDirectiveMap& map) {
  std::string out;
  bool first = true;
  for (const auto& [name, sources] : map) {
    if (!first) out += "; ";
    first = false;
    out += name;
    out += ' ';
    bool first_src = true;
    for (const auto& s : csp_source_list(sources)) {
      if (!first_src) out += ' ';
      first_src = false;
      out += s;
    }
  }
  return out;
}

// The result has 1 to 20 digits, from "0" to "18446744073709551615", without padding.
std::optional<std::string> fresh_nonce() {
  std::uint64_t n = 0;
  if (!random_bytes(&n, sizeof n)) return std::nullopt;
  return std::to_string(n);
}

std::optional<ExtendedPage> extend_policy_for_page(const CspDirectiveMap& map, std::vector<std::uint8_t> page,
                                                   const std::vector<std::string>& script_hashes,
                                                   const std::vector<std::string>& style_hashes,
                                                   PolicyExtension which) {
  ExtendedPage result;
  // The shared map stays untouched, so one response's nonces never reach the next.
  CspDirectiveMap copy = map;
  if (which.extend_script) {
    if (!replace_with_nonces(page, kScriptNoncePlaceholder, result.script_nonces)) return std::nullopt;
    extend_directive(copy, "script-src", result.script_nonces, script_hashes);
  }
  // Runs on the page the script step has already rewritten; the digits inserted there cannot form
  // a style placeholder.
  if (which.extend_style) {
    if (!replace_with_nonces(page, kStyleNoncePlaceholder, result.style_nonces)) return std::nullopt;
    extend_directive(copy, "style-src", result.style_nonces, style_hashes);
  }
  result.policy = render_csp(copy);
  result.body = std::move(page);
  return result;
}

}  // namespace orvanti::context
