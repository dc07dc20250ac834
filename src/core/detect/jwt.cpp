// JSON Web Tokens (RFC 7519): header and payload decoded, claims read; the
// signature is never decoded or verified.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/detect/parsers.h"
#include "core/text/base64.h"

namespace quillory::detect {
namespace {

// A base64url part as the standard alphabet with its padding restored.
Result<json::Value> decode_part(std::string_view part) {
  std::string padded(part);
  // A remainder of 2 needs "==", so 6 characters become 8, and a remainder of 3 needs "=". After
  // the first branch the length is a multiple of four, so the second cannot fire as well. A
  // remainder of 1 is left for the decoder to judge.
  if (padded.size() % 4 == 2) padded += "==";
  if (padded.size() % 4 == 3) padded += "=";
  for (char& c : padded) {
    if (c == '-') c = '+';
    if (c == '_') c = '/';
  }
  auto bytes = text::base64_decode(padded);
  if (!bytes) return fail("Base64 decode error: " + bytes.error());
  auto value = json::parse(*bytes);
  if (!value) return fail("JSON parse error: " + value.error());
  return value;
}

// A claim written as a JSON integer that fits a signed 64-bit integer.
std::optional<std::int64_t> integer_claim(const json::Value& payload, std::string_view name) {
  const json::Value* claim = payload.find(name);
  if (claim == nullptr) return std::nullopt;
  if (claim->is_int()) return claim->as_int();
  if (claim->is_uint() && claim->as_uint() <= static_cast<std::uint64_t>(INT64_MAX)) {
    return static_cast<std::int64_t>(claim->as_uint());
  }
  // A string, a fraction or an integer beyond the signed range lands here and counts as no claim,
  // so an exp of that kind never marks the token expired.
  return std::nullopt;
}

json::Value date_claim(const std::optional<std::int64_t>& seconds) {
  if (!seconds) return nullptr;
  auto text = format_rfc3339(*seconds);
  // Null also when the instant falls outside the years the format can write; isExpired still
  // compares the raw seconds.
  if (!text) return nullptr;
  return *text;
}

json::Value copied_claim(const json::Value& payload, std::string_view name) {
  const json::Value* claim = payload.find(name);
  return claim == nullptr ? json::Value() : *claim;
}

}  // namespace

Result<json::Value> decode_jwt(std::string_view token, Now now) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    std::size_t dot = token.find('.', start);
    parts.push_back(token.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
    if (parts.size() > 3) break;  // already too many; no need to split the rest
  }
  // A trailing dot leaves an empty third part, so "a.b." passes this count.
  if (parts.size() != 3) return fail("Invalid JWT format");

  auto header = decode_part(parts[0]);
  if (!header) return header;
  auto payload = decode_part(parts[1]);
  if (!payload) return payload;

  // Whole seconds, rounded down, with strict comparisons below: at 1000.9 s the clock reads 1000,
  // so an exp of 1000 is not yet expired and an nbf of 1000 is already reached.
  const std::int64_t current = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
  auto exp = integer_claim(*payload, "exp");
  auto iat = integer_claim(*payload, "iat");
  auto nbf = integer_claim(*payload, "nbf");
  // Copied out before the payload itself is moved into the record below.
  json::Value audience = copied_claim(*payload, "aud");
  json::Value issuer = copied_claim(*payload, "iss");
  json::Value subject = copied_claim(*payload, "sub");

  return json::Value(json::Object{
      {"audience", std::move(audience)},
      {"expiresAt", date_claim(exp)},
      {"header", std::move(*header)},
      {"isExpired", exp.has_value() && *exp < current},
      {"isNotYetValid", nbf.has_value() && current < *nbf},
      {"issuedAt", date_claim(iat)},
      {"issuer", std::move(issuer)},
      {"payload", std::move(*payload)},
      {"subject", std::move(subject)},
  });
}

Result<json::Value> decode_jwt(std::string_view token) { return decode_jwt(token, std::chrono::system_clock::now()); }

}  // namespace quillory::detect
