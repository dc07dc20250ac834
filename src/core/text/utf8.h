// UTF-8 reading: validation, the fault description of a failed check, and a
// step-wise decoder that never fails. https://www.rfc-editor.org/rfc/rfc3629
//
// Text from the command line may hold bytes that are not UTF-8. The decoder
// reports each maximal ill-formed subsequence (Unicode chapter 3, "U+FFFD
// substitution of maximal subparts", as ICU delimits them) as one invalid step,
// so callers can copy those bytes through unchanged or substitute U+FFFD.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillory::text {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

bool is_valid_utf8(std::string_view bytes);

// Where and how a UTF-8 check failed. `error_len` is the length of the invalid
// sequence at `valid_up_to`; absent when the input ends inside a sequence.
struct Utf8Fault {
  std::size_t valid_up_to = 0;
  std::optional<std::size_t> error_len;
};

// The first fault, or nothing for valid UTF-8.
std::optional<Utf8Fault> find_utf8_fault(std::string_view bytes);

// "invalid utf-8 sequence of N bytes from index I" or
// "incomplete utf-8 byte sequence from index I".
std::string describe(const Utf8Fault& fault);

// One decoded unit: a scalar value (valid) or an ill-formed sequence of `size`
// bytes, whose scalar is U+FFFD.
struct Utf8Step {
  char32_t scalar;
  std::size_t size;
  bool valid;
};

Utf8Step decode_multibyte(std::string_view bytes, std::size_t at);

// Decodes the unit starting at `at` (which must be < bytes.size()).
inline Utf8Step decode_at(std::string_view bytes, std::size_t at) {
  auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return {lead, 1, true};
  return decode_multibyte(bytes, at);
}

// Start of the unit that ends at `end` (which must be > 0). Well-formed
// sequences are found as the forward decoder finds them; a stray byte is a
// unit of its own.
std::size_t previous_boundary(std::string_view bytes, std::size_t end);

void append_utf8(std::string& out, char32_t scalar);

// The text with every ill-formed sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

// At most the first `max_bytes` of `text`, cut at a unit boundary, with "…"
// after it when anything was cut: for echoing what a caller sent in a message
// without echoing 100 MB of it.
std::string shorten(std::string_view text, std::size_t max_bytes);

// How much of a caller's text an error message shows at most.
inline constexpr std::size_t kEchoedBytes = 64;

// A caller's text as every error message shows it: the first kEchoedBytes
// bytes, "…" marking a cut. A page or a command line can send 100 MB.
inline std::string echo(std::string_view text) { return shorten(text, kEchoedBytes); }

}  // namespace quillory::text
