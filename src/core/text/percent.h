// Percent-encoding of bytes. https://www.rfc-editor.org/rfc/rfc3986#section-2.1
#pragma once

#include <string>
#include <string_view>

namespace quillory::text {

// Keeps ASCII letters, digits and "-._~"; every other byte becomes "%XX" with
// upper-case hex digits.
std::string percent_encode(std::string_view bytes);

// "%" and two hex digits (either case) become that byte; every other byte,
// including a "%" without two hex digits after it and "+", is copied. The
// result may be any bytes.
std::string percent_decode(std::string_view text);

}  // namespace quillory::text
