// application/x-www-form-urlencoded, and the byte helpers it shares with the
// URL parser. @see https://url.spec.whatwg.org/#application/x-www-form-urlencoded
#include <algorithm>
#include <cstring>

#include "core/url/encoding.h"
#include "core/url/url.h"

namespace quillory::url {
namespace detail {

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    // Both digits must lie inside the input, so a trailing "%4" is copied as it is. Decoded bytes
    // are not examined again: "%2541" gives "%41".
    if (input[i] == '%' && i + 2 < input.size()) {
      int hi = hex_value(input[i + 1]);
      int lo = hex_value(input[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(input[i]);
  }
  return out;
}

namespace {

// Length of the well-formed UTF-8 sequence at `i`, or 0 when it is ill-formed.
// When ill-formed, `bad` is the length of the maximal subpart to replace.
[[gnu::always_inline]] inline std::size_t utf8_sequence(std::string_view s, std::size_t i, std::size_t& bad) {
  auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return 1;
  std::size_t need = 0;
  // The bounds for the next byte. Some lead bytes narrow them for the second byte: E0 and F0 to
  // exclude overlong forms, ED to exclude surrogates, F4 to stay within U+10FFFF.
  unsigned char lower = 0x80, upper = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    if (b == 0xE0) lower = 0xA0;
    if (b == 0xED) upper = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    if (b == 0xF0) lower = 0x90;
    if (b == 0xF4) upper = 0x8F;
  } else {
    bad = 1;
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= s.size()) {
      bad = k;
      return 0;
    }
    auto t = static_cast<unsigned char>(s[i + k]);
    if (t < lower || t > upper) {
      // Counts the lead and the continuation bytes accepted so far, but not the offending byte,
      // which is then read as a new start: E2 82 41 gives `bad` 2, and 'A' survives.
      bad = k;
      return 0;
    }
    // Only the second byte has a narrowed range, so later ones return to the full one.
    lower = 0x80;
    upper = 0xBF;
  }
  return need + 1;
}

}  // namespace

bool is_valid_utf8(std::string_view input) {
  std::size_t i = 0;
  while (i < input.size()) {
    // Eight ASCII bytes at a time: the common case for addresses.
    while (i + 8 <= input.size()) {
      std::uint64_t word;
      std::memcpy(&word, input.data() + i, sizeof word);
      // The mask tests the top bit of all eight bytes at once, whatever the byte order; memcpy
      // permits an unaligned position.
      if (word & 0x8080808080808080ULL) break;
      i += 8;
    }
    if (i >= input.size()) break;
    std::size_t bad = 0;
    std::size_t len = utf8_sequence(input, i, bad);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string repair_utf8(std::string_view input) {
  std::string out;
  out.reserve(input.size() + 8);
  std::size_t i = 0;
  while (i < input.size()) {
    std::size_t bad = 0;
    std::size_t len = utf8_sequence(input, i, bad);
    if (len == 0) {
      out.append("\xEF\xBF\xBD");
      // `bad` is at least 1, so the loop always advances.
      i += bad;
    } else {
      out.append(input.substr(i, len));
      i += len;
    }
  }
  return out;
}

}  // namespace detail

namespace {

std::string decode_form_component(std::string_view bytes) {
  std::string plus_as_space(bytes);
  // Must come before percent-decoding, or a '+' written as "%2B" would turn into a space too:
  // "a+b%2Bc" gives "a b+c". UTF-8 is checked afterwards because escapes can produce any byte.
  std::ranges::replace(plus_as_space, '+', ' ');
  std::string decoded = detail::percent_decode(plus_as_space);
  if (!detail::is_valid_utf8(decoded)) decoded = detail::repair_utf8(decoded);
  return decoded;
}

void encode_form_component(std::string& out, std::string_view text) {
  std::string repaired;
  if (!detail::is_valid_utf8(text)) {
    repaired = detail::repair_utf8(text);
    // `text` now views `repaired`, which is declared outside the block so that it lives through
    // the loop.
    text = repaired;
  }
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    // Tested before the set, which contains the space and would give "%20". A literal '+' is in
    // the set as well, so it becomes "%2B" and parse_form can restore it.
    if (byte == ' ') {
      out.push_back('+');
    } else if (detail::kFormSet.contains(byte)) {
      detail::percent_encode_byte(out, byte);
    } else {
      out.push_back(c);
    }
  }
}

}  // namespace

FormPairs parse_form(std::string_view input) {
  FormPairs pairs;
  std::size_t start = 0;
  // With no further '&', `end` is the input's size and `start` passes it, ending the loop. Empty
  // sequences are skipped, so "a=1&&b" gives ("a", "1") and ("b", "").
  while (start <= input.size()) {
    std::size_t end = input.find('&', start);
    if (end == std::string_view::npos) end = input.size();
    std::string_view sequence = input.substr(start, end - start);
    if (!sequence.empty()) {
      std::size_t eq = sequence.find('=');
      // Only the first '=' separates: "a=b=c" has the value "b=c". Without one, `eq` is npos and
      // the whole sequence is the name.
      std::string_view name = sequence.substr(0, eq);
      std::string_view value = eq == std::string_view::npos ? std::string_view() : sequence.substr(eq + 1);
      pairs.emplace_back(decode_form_component(name), decode_form_component(value));
    }
    start = end + 1;
  }
  return pairs;
}

std::string serialize_form(std::span<const std::pair<std::string, std::string>> pairs) {
  std::string out;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const auto& [name, value] = pairs[i];
    if (i > 0) out.push_back('&');
    encode_form_component(out, name);
    // Written even before an empty value, so ("b", "") becomes "b=".
    out.push_back('=');
    encode_form_component(out, value);
  }
  return out;
}

}  // namespace quillory::url
