#include "core/secrets/secrets.h"

#include <algorithm>
#include <optional>

namespace quillory::secrets {
namespace {

constexpr std::string_view kBullet = "\xE2\x80\xA2";  // U+2022

std::string bullets(std::size_t count) {
  std::string out;
  out.reserve(count * kBullet.size());
  for (std::size_t i = 0; i < count; ++i) out += kBullet;
  return out;
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first `n` bytes, shortened so that no UTF-8 sequence is split.
std::string_view head(std::string_view text, std::size_t n) {
  n = std::min(n, text.size());
  while (n > 0 && n < text.size() && is_continuation(text[n])) --n;
  return text.substr(0, n);
}

// The last `n` bytes, shortened so that no UTF-8 sequence is split.
std::string_view tail(std::string_view text, std::size_t n) {
  std::size_t from = text.size() - std::min(n, text.size());
  while (from < text.size() && is_continuation(text[from])) ++from;
  return text.substr(from);
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string mask_private_key(std::string_view text) {
  if (!contains(text, "BEGIN")) return "[PRIVATE KEY REDACTED]";
  std::string out(text.substr(0, text.find('\n')));
  out += "\n[REDACTED]";
  return out;
}

std::optional<std::string> mask_webhook(std::string_view text) {
  for (std::string_view segment : {std::string_view("/services/"), std::string_view("/webhooks/")}) {
    auto at = text.find(segment);
    if (at != std::string_view::npos) {
      std::string out(text.substr(0, at + segment.size()));
      out += bullets(8);
      return out;
    }
  }
  return std::nullopt;
}

// Keeps scheme, user name and host; the password between the user's ":" and
// the "@" is replaced. With an authority ("://"), the user part ends at the
// first ":" after it and the password at the next "@", as the patterns
// themselves split them; so a user name holding "@" (user@server, as some
// hosted databases require) or a password holding ":" stays hidden whole.
// A match may hold more than one credential ("mongodb://a:b@mongodb://a:c@h"
// matches whole, as the patterns run to the next white space): each part
// between one "@" and the next is masked the same way, so no later password
// shows.
std::string mask_connection_string(std::string_view text) {
  // The ":" that starts the password in `part`, which ends at an "@".
  auto password_colon = [](std::string_view part) -> std::optional<std::size_t> {
    if (auto authority = part.find("://"); authority != std::string_view::npos) {
      if (auto colon = part.find(':', authority + 3); colon != std::string_view::npos) return colon;
      return std::nullopt;
    }
    if (auto colon = part.rfind(':'); colon != std::string_view::npos) return colon;
    return std::nullopt;
  };
  std::string out;
  std::size_t from = 0;  // where the part not yet written starts
  bool masked = false;
  for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
    std::string_view part = text.substr(from, at - from);
    std::optional<std::size_t> colon = password_colon(part);
    if (!colon) continue;  // an "@" of a user name: the part runs on to the next one
    out += part.substr(0, *colon + 1);
    out += bullets(8);
    from = at;
    masked = true;
  }
  if (!masked) {
    std::string cut(head(text, 10));
    cut += bullets(8);
    return cut;
  }
  out += text.substr(from);
  return out;
}

std::string mask_ends(std::string_view text) {
  std::size_t length = text.size();
  std::size_t k = length >= 16 ? 4 : length / 4;
  std::string out(head(text, k));
  out += bullets(std::min<std::size_t>(length - 2 * k, 20));
  out += tail(text, k);
  return out;
}

}  // namespace

std::string mask_secret(std::string_view matched_text, std::string_view label) {
  if (matched_text.size() <= 8) return bullets(8);
  if (contains(label, "Private Key")) return mask_private_key(matched_text);
  if (contains(label, "Webhook")) {
    if (auto masked = mask_webhook(matched_text)) return *masked;
    return mask_ends(matched_text);
  }
  if (contains(label, "Connection String") || contains(label, "URL")) {
    return mask_connection_string(matched_text);
  }
  return mask_ends(matched_text);
}

}  // namespace quillory::secrets
