/*
 * Turns the title, body and tag of a page notification into bounded UTF-8, limits how often one is
 * admitted, and forms its id and record line. The three texts share one filter and differ in how
 * it treats line breaks and length. Only the rate limiter keeps state between calls.
 */
#include "context/notifications.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "context/unicodeText.hpp"

namespace orvanti::context {

namespace {

enum class LineBreaks { Kept, AsSpaces, Replaced };

// `text` as well-formed UTF-8 without characters that act on it, at most `limit` characters.
std::string fit_text(std::string_view text, LineBreaks breaks, std::size_t limit) {
  std::string out;
  std::size_t count = 0;
  std::size_t cut_at = 0;  // where the last character that fits before "…" ends
  while (!text.empty()) {
    auto cp = next_code_point(text);
    char32_t c = cp ? cp->value : kReplacementCharacter;
    std::size_t taken = cp ? cp->length : 1;
    // A broken sequence shows as one U+FFFD, with the continuation bytes that follow it.
    if (!cp)
      while (taken < 4 && taken < text.size() && (static_cast<unsigned char>(text[taken]) & 0xc0) == 0x80) ++taken;
    text.remove_prefix(taken);
    // The "\r" of a "\r\n" pair is dropped here, and the "\n" read next stands for both, so the
    // pair counts as one character.
    if (c == '\r' && breaks != LineBreaks::Replaced) {
      if (text.starts_with('\n')) continue;
      c = '\n';
    }
    if (c == '\n' || c == '\t') {
      if (breaks == LineBreaks::AsSpaces) c = ' ';
      else if (breaks == LineBreaks::Replaced) c = kReplacementCharacter;
    } else if (acts_on_text(c)) {
      c = kReplacementCharacter;
    }
    // Remembers the end of the text before the last allowed character, whose place "…" takes if
    // more follows: at limit 200, 201 characters become 199 and "…".
    if (++count == limit) cut_at = out.size();
    if (count > limit) {
      out.resize(cut_at);
      out += "\xe2\x80\xa6";
      return out;
    }
    append_utf8(out, c);
  }
  return out;
}

std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) size = 0;
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 0xf]);
  }
  return out;
}

}  // namespace

NotificationContent bounded_notification(std::string_view title, std::string_view body, std::string_view tag) {
  NotificationContent out;
  out.title = fit_text(title, LineBreaks::AsSpaces, kNotificationTitleLimit);
  out.body = fit_text(body, LineBreaks::Kept, kNotificationBodyLimit);
  // Each character takes at least one byte, so this limit is never reached and the tag is not cut.
  // The digest below covers the original bytes, which keeps apart tags that look alike after
  // replacement.
  out.tag = fit_text(tag, LineBreaks::Replaced, tag.size() + 1);
  if (out.tag.size() > kNotificationTagLimit) out.tag = "sha256:" + sha256_hex(tag);
  return out;
}

bool NotificationRate::admit(std::chrono::steady_clock::time_point now) {
  if (!started_) {
    started_ = true;
    refilled_ = now;
  }
  if (const auto steps = (now - refilled_) / kNotificationInterval; steps > 0) {
    available_ = std::min<std::size_t>(kNotificationBurst, available_ + static_cast<std::size_t>(steps));
    // Advances by whole intervals so that the remainder counts towards the next one: after 2500 ms
    // two are added and 500 ms carry over. At a full burst the remainder is discarded.
    refilled_ = available_ == kNotificationBurst ? now : refilled_ + steps * kNotificationInterval;
  }
  if (available_ == 0) return false;
  --available_;
  return true;
}

std::string notification_id(std::string_view tag, std::uint64_t serial) {
  if (!tag.empty()) return "tag:" + std::string(tag);
  return "notification:" + std::to_string(serial);
}

std::string notification_record_line(std::string_view title, std::string_view body, std::string_view tag) {
  nlohmann::ordered_json record;
  record["title"] = std::string(title);
  record["body"] = std::string(body);
  record["tag"] = std::string(tag);
  return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace orvanti::context
