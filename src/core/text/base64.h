// Base64 with the standard alphabet and "=" padding.
// https://www.rfc-editor.org/rfc/rfc4648#section-4
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace quillory::text {

// Padded, no line breaks.
std::string base64_encode(std::string_view bytes);

// Strict decoding: alphabet symbols only, canonical padding, zero surplus bits
// in the last symbol. No whitespace is skipped. The error is the fault alone:
// "Invalid symbol B, offset I.", "Invalid input length: N",
// "Invalid last symbol B, offset I." or "Invalid padding" (B the byte as a
// decimal number). Faults are reported in the order a quad-by-quad reader meets
// them, except that a stray non-symbol last byte of a text one symbol too long
// is named first.
[[nodiscard]] Result<std::string> base64_decode(std::string_view text);

}  // namespace quillory::text
