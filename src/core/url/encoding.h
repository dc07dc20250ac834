// Byte-level helpers shared by the URL parser, the host parser and the
// form-urlencoded codec: percent-encode sets, percent-decoding and UTF-8 repair.
// @see https://url.spec.whatwg.org/#percent-encoded-bytes
#pragma once

#include <array>
#include <bit>
#include <concepts>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/url/url.h"

namespace quillory::url::detail {

// A percent-encode set over bytes. Every set holds all bytes above 0x7E, so
// the UTF-8 bytes of a non-ASCII code point are each encoded.
class EncodeSet {
 public:
  constexpr bool contains(unsigned char byte) const { return bits_[byte]; }
  // The members from 0x20 to 0x7E; every byte outside that range is one too.
  constexpr std::string_view listed() const { return {printable_.data(), printable_count_}; }
  static constexpr bool holds_outside() { return true; }

  static constexpr EncodeSet c0_control() {
    EncodeSet s;
    for (int b = 0; b < 256; ++b) s.bits_[static_cast<std::size_t>(b)] = b < 0x20 || b > 0x7E;
    return s;
  }
  constexpr EncodeSet with(std::string_view bytes) const {
    EncodeSet s = *this;
    for (char b : bytes) {
      if (s.bits_[static_cast<unsigned char>(b)]) continue;
      s.bits_[static_cast<unsigned char>(b)] = true;
      s.printable_[s.printable_count_++] = b;
    }
    return s;
  }

 private:
  std::array<bool, 256> bits_{};
  std::array<char, 32> printable_{};
  std::size_t printable_count_ = 0;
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

// A set of bytes to scan for: contains(byte), the members to compare one by
// one (listed()), and whether every byte outside 0x20..0x7E is a member.
template <typename Set>
concept ScanSet = requires(const Set& set, unsigned char byte) {
  { set.contains(byte) } -> std::same_as<bool>;
  { set.listed() } -> std::same_as<std::string_view>;
  { Set::holds_outside() } -> std::same_as<bool>;
};

#if defined(__SSE2__)
// The lanes of `v` that hold a member of Set, its listed members being
// constants of the instance.
template <const auto& Set, std::size_t... k>
[[gnu::always_inline]] inline __m128i members(__m128i v, std::index_sequence<k...>) {
  __m128i outside = _mm_setzero_si128();
  if constexpr (Set.holds_outside()) {
    // As signed bytes, those below 0x20 and those above 0x7F compare below 0x20.
    outside = _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)));
  }
  return (outside | ... | _mm_cmpeq_epi8(v, _mm_set1_epi8(Set.listed()[k])));
}

// One bit per byte of the sixteen at `at`: set for a member of Set.
template <const auto& Set>
[[gnu::always_inline]] inline unsigned members16(const unsigned char* at) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return static_cast<unsigned>(_mm_movemask_epi8(members<Set>(v, std::make_index_sequence<Set.listed().size()>())));
}
#endif

// The index of the first byte of `input` from `from` on that is in Set, or
// input.size(). Sixteen or eight bytes per step while none of them is: most
// of an address is copied as it is.
template <const auto& Set>
requires ScanSet<std::remove_cvref_t<decltype(Set)>> std::size_t find_in_set(std::string_view input, std::size_t from) {
  const auto* b = reinterpret_cast<const unsigned char*>(input.data());
  std::size_t i = from;
  const std::size_t n = input.size();
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    if (const unsigned mask = members16<Set>(b + i)) return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
  if (i < n && n >= 16) {
    // The last bytes: the input's final sixteen, without the lanes before `i`.
    const std::size_t at = n - 16;
    const unsigned mask = members16<Set>(b + at) & (~0u << (i - at));
    return mask != 0 ? at + static_cast<std::size_t>(std::countr_zero(mask)) : n;
  }
#endif
  // Without a branch per byte: whether any of the eight at `at` is a member.
  auto any_of_eight = [b](std::size_t at) {
    unsigned hits = 0;
    for (std::size_t k = 0; k < 8; ++k) hits |= Set.contains(b[at + k]) ? 1u : 0u;
    return hits != 0;
  };
  while (i + 8 <= n && !any_of_eight(i)) i += 8;
  while (i < n && !Set.contains(b[i])) ++i;
  return i;
}

// Appends `input` to `out`, percent-encoding the bytes in Set.
template <const EncodeSet& Set>
void percent_encode(std::string& out, std::string_view input) {
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = find_in_set<Set>(input, 0); i < input.size(); i = find_in_set<Set>(input, i + 1)) {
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
