// Unicode character properties and case mappings, all from ICU's data.
// https://www.unicode.org/reports/tr44/ (White_Space, Uppercase),
// https://www.unicode.org/versions/latest/ch03.pdf section 3.13 (full case
// mappings, Final_Sigma).
//
// Bytes that are not UTF-8 are never whitespace, never upper-case and have no
// case mapping: the mapping functions copy them unchanged.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quillory::text {

namespace detail {
// The ASCII answers, copied from ICU during start-up so that the per-character
// loops need no call for plain text.
struct AsciiProperties {
  std::array<bool, 128> white_space{};
  std::array<bool, 128> uppercase{};
  std::array<char, 128> upper{};
  std::array<char, 128> lower{};
};
extern const AsciiProperties kAscii;
bool is_white_space_beyond_ascii(char32_t c);
bool is_uppercase_beyond_ascii(char32_t c);
}  // namespace detail

// The White_Space property.
inline bool is_white_space(char32_t c) {
  return c < 128 ? detail::kAscii.white_space[c] : detail::is_white_space_beyond_ascii(c);
}
// The Uppercase property.
inline bool is_uppercase(char32_t c) {
  return c < 128 ? detail::kAscii.uppercase[c] : detail::is_uppercase_beyond_ascii(c);
}

// The text without White_Space characters at both ends.
std::string_view trim_white_space(std::string_view text);

// Full case mappings of a whole text in the root locale: ß gives SS, and a
// capital sigma ending a word lowers to the final form.
std::string to_upper(std::string_view text);
std::string to_lower(std::string_view text);

// Full mappings of one character taken alone (no context), appended to `out`.
void append_upper(std::string& out, char32_t c);
void append_lower(std::string& out, char32_t c);
// The first character of the lower-case mapping.
char32_t first_of_lower(char32_t c);

}  // namespace quillory::text
