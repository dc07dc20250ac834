/*
 * Walks bytes as units, each a valid scalar or an ill-formed sequence. ICU's U8_NEXT in
 * decode_multibyte decides what is well formed beyond ASCII, and the other functions advance by
 * the size it reports. Checking and repairing first skip ASCII runs and call it only at a byte
 * with the high bit set.
 */
#include "core/text/utf8.h"

#include "core/text/buffer.h"

#include <cstdint>
#include <cstring>

#include <unicode/utf8.h>

namespace quillory::text {
namespace {

// The top bit of each of eight bytes. The mask is the same in every byte, so the test doesn't
// depend on byte order.
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Length of the leading run of ASCII bytes, eight at a time.
std::size_t ascii_prefix(std::string_view bytes, std::size_t at) {
  while (at + 8 <= bytes.size()) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    // Some byte in this word is not ASCII; the bytewise loop below finds which one, and also
    // handles a tail shorter than eight bytes.
    if (word & kHighBits) break;
    at += 8;
  }
  while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80) ++at;
  return at;
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
Utf8Step decode_multibyte(std::string_view bytes, std::size_t at) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::int64_t i = static_cast<std::int64_t>(at);
  const std::int64_t length = static_cast<std::int64_t>(bytes.size());
  UChar32 c;
  // Advances i past the unit, by at least one byte even when it is ill-formed, so loops that add
  // the size always progress. A negative c marks the ill-formed case.
  U8_NEXT(s, i, length, c);
  std::size_t size = static_cast<std::size_t>(i) - at;
  if (c < 0) return {kReplacementCharacter, size, false};
  return {static_cast<char32_t>(c), size, true};
}
#pragma GCC diagnostic pop

bool is_valid_utf8(std::string_view bytes) { return !find_utf8_fault(bytes).has_value(); }

std::optional<Utf8Fault> find_utf8_fault(std::string_view bytes) {
  std::size_t at = 0;
  while (true) {
    at = ascii_prefix(bytes, at);
    if (at >= bytes.size()) return std::nullopt;
    Utf8Step step = decode_multibyte(bytes, at);
    if (!step.valid) {
      // For "a" followed by E2 82, the step at index 1 has size 2 and reaches the end, so the
      // fault is incomplete. A lone FF also reaches the end, but can't start a sequence and counts
      // as invalid.
      auto lead = static_cast<unsigned char>(bytes[at]);
      // A sequence that was still well-formed when the input ran out is incomplete, not invalid.
      bool truncated = at + step.size == bytes.size() && lead >= 0xC2 && lead <= 0xF4;
      if (truncated) return Utf8Fault{at, std::nullopt};
      return Utf8Fault{at, step.size};
    }
    at += step.size;
  }
}

std::string describe(const Utf8Fault& fault) {
  if (fault.error_len) {
    return "invalid utf-8 sequence of " + std::to_string(*fault.error_len) + " bytes from index " +
           std::to_string(fault.valid_up_to);
  }
  return "incomplete utf-8 byte sequence from index " + std::to_string(fault.valid_up_to);
}

std::size_t previous_boundary(std::string_view bytes, std::size_t end) {
  std::size_t start = end - 1;
  // Back over at most three continuation bytes to a possible lead byte.
  for (int n = 0; n < 3 && start > 0 && (static_cast<unsigned char>(bytes[start]) & 0xC0) == 0x80; ++n) {
    --start;
  }
  Utf8Step step = decode_at(bytes, start);
  // The candidate counts only if its sequence ends exactly at `end`. With C3 A9 A9 and end 3, the
  // walk reaches C3, whose sequence ends at 2, so the last A9 is a unit by itself and 2 is
  // returned.
  if (step.valid && start + step.size == end) return start;
  return end - 1;
}

// Expects a scalar value: surrogates and values above U+10FFFF are not checked for. U+00E9 takes
// the two-byte branch and gives C3 A9.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string out = reserved_string(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t run_end = ascii_prefix(bytes, at);
    out.append(bytes.substr(at, run_end - at));
    at = run_end;
    if (at >= bytes.size()) break;
    Utf8Step step = decode_multibyte(bytes, at);
    if (step.valid) {
      out.append(bytes.substr(at, step.size));
    } else {
      // U+FFFD takes three bytes, so replacing a single bad byte can push the output past the
      // reserved size.
      append_utf8(out, kReplacementCharacter);
    }
    at += step.size;
  }
  return out;
}

std::string shorten(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + decode_at(text, end).size;
    // A unit crossing the limit is left out whole: "aé" with a limit of 2 has units ending at 1
    // and 3, so "a…" results. The ellipsis comes on top of max_bytes.
    if (next > max_bytes) break;
    end = next;
  }
  return std::string(text.substr(0, end)) + "\u2026";
}

}  // namespace quillory::text
