// Value parsers behind detection and their commands: JSON Web Tokens
// (RFC 7519, never verified), Unix times and CSS colours (CSS Color Module
// Level 4). Each returns a JSON record whose members are in byte order of
// their names, or the error text shown to the caller.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/json.h"
#include "core/result.h"

namespace quillory::detect {

// The current time enters only through this argument, so tests can fix it.
using Now = std::chrono::system_clock::time_point;

// Members: audience, expiresAt, header, isExpired, isNotYetValid, issuedAt,
// issuer, payload, subject. Fails with "Invalid JWT format",
// "Base64 decode error: ..." or "JSON parse error: ...".
[[nodiscard]] Result<json::Value> decode_jwt(std::string_view token, Now now);
[[nodiscard]] Result<json::Value> decode_jwt(std::string_view token);

// Seconds up to and including 10,000,000,000, milliseconds above. Members:
// date, human, iso, relative, time, unix, unixMs (all in UTC). Fails with
// "Invalid timestamp" or "Invalid timestamp value".
[[nodiscard]] Result<json::Value> parse_timestamp(std::string_view text, Now now);
[[nodiscard]] Result<json::Value> parse_timestamp(std::string_view text);

// Members: hex, hsl, hsla, rgb, rgba, tailwind. Fails with
// "Failed to parse color: " and the kind of fault.
[[nodiscard]] Result<json::Value> parse_color(std::string_view text);

// RFC 3339 in UTC with "+00:00"; milliseconds only when not zero. None when
// the instant is outside the years 0000 to 9999.
std::optional<std::string> format_rfc3339(std::int64_t seconds, int milliseconds = 0);

}  // namespace quillory::detect
