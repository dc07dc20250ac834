// Byte-level helpers shared by the URL parser, the host parser and the
// form-urlencoded codec: percent-encode sets, percent-decoding and UTF-8 repair.
// @see https://url.spec.whatwg.org/#percent-encoded-bytes
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "core/url/url.h"

namespace quillory::url::detail {

// A percent-encode set over bytes. Every set holds all bytes above 0x7E, so
// the UTF-8 bytes of a non-ASCII code point are each encoded.
class EncodeSet {
 public:
  constexpr bool contains(unsigned char byte) const { return bits_[byte]; }

  static constexpr EncodeSet c0_control() {
    EncodeSet s;
    for (int b = 0; b < 256; ++b) s.bits_[b] = b < 0x20 || b > 0x7E;
    return s;
  }
  constexpr EncodeSet with(std::string_view bytes) const {
    EncodeSet s = *this;
    for (char b : bytes) s.bits_[static_cast<unsigned char>(b)] = true;
    return s;
  }

 private:
  std::array<bool, 256> bits_{};
};

inline constexpr EncodeSet kC0ControlSet = EncodeSet::c0_control();
inline constexpr EncodeSet kFragmentSet = kC0ControlSet.with(" \"<>`");
inline constexpr EncodeSet kQuerySet = kC0ControlSet.with(" \"#<>");
inline constexpr EncodeSet kSpecialQuerySet = kQuerySet.with("'");
inline constexpr EncodeSet kPathSet = kQuerySet.with("?^`{}");
inline constexpr EncodeSet kUserinfoSet = kPathSet.with("/:;=@[\\]|");
inline constexpr EncodeSet kComponentSet = kUserinfoSet.with("$%&+,");
inline constexpr EncodeSet kFormSet = kComponentSet.with("!'()~");

inline void percent_encode_byte(std::string& out, unsigned char byte) {
  static constexpr char hex[] = "0123456789ABCDEF";
  const char escape[3] = {'%', hex[byte >> 4], hex[byte & 15]};
  out.append(escape, 3);
}

// The index of the first byte of `input` from `from` on that is in `set`, or
// input.size(). Eight bytes per step while none of them is: most of an
// address is copied as it is.
inline std::size_t find_in_set(std::string_view input, std::size_t from, const EncodeSet& set) {
  const auto* b = reinterpret_cast<const unsigned char*>(input.data());
  std::size_t i = from;
  const std::size_t n = input.size();
  while (i + 8 <= n &&
         !(set.contains(b[i]) | set.contains(b[i + 1]) | set.contains(b[i + 2]) | set.contains(b[i + 3]) |
           set.contains(b[i + 4]) | set.contains(b[i + 5]) | set.contains(b[i + 6]) | set.contains(b[i + 7]))) {
    i += 8;
  }
  while (i < n && !set.contains(b[i])) ++i;
  return i;
}

// Appends `input` to `out`, percent-encoding the bytes in `set`.
inline void percent_encode(std::string& out, std::string_view input, const EncodeSet& set) {
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = find_in_set(input, 0, set); i < input.size(); i = find_in_set(input, i + 1, set)) {
    out.append(input.substr(run, i - run));
    percent_encode_byte(out, static_cast<unsigned char>(input[i]));
    run = i + 1;
  }
  out.append(input.substr(run));
}

constexpr int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Resolves "%XX" escapes; a "%" without two hex digits stays as it is.
std::string percent_decode(std::string_view input);

bool is_valid_utf8(std::string_view input);
// Replaces each maximal ill-formed subsequence by U+FFFD, as the Encoding
// Standard's UTF-8 decoder does.
std::string repair_utf8(std::string_view input);

// The host parser: appends the serialized host to `out`.
std::expected<void, Failure> parse_host(std::string_view input, bool is_opaque, std::string& out);

}  // namespace quillory::url::detail
